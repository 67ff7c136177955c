#pragma once

// The file system on this machine's disks: files and folders named by FNPaths,
// failures reported as the codes below, deleted files moved to the
// freedesktop.org trash, shortcuts as symbolic links.

#include "storage/FFileSystem.h"

#include <cstdint>
#include <string>

class CmContainer;
class FFileType;
class FNPath;
struct UTranslationRecord;

class FNFileSystem : public FFileSystem {
    TARVEX_CLASS(FNFileSystem)

    // Error codes, from the system's error by errorCodeFor.
    static constexpr int errorNone = 0;
    static constexpr int errorUnexpected = -2000;
    static constexpr int errorDevice = -2001;  // reading or writing failed: the disk is not working normally
    static constexpr int errorNotFound = -2002;  // the file or folder is not at that location
    static constexpr int errorBadName = -2003;  // the name is too long or invalid
    static constexpr int errorDiskFull = -2004;
    static constexpr int errorReadOnly = -2005;  // the disk or file is read-only
    static constexpr int errorNotAllowed = -2006;

    // The program's current file system when it is the native one, else null.
    static FNFileSystem* getCurrentNative() { return dynamic_cast<FNFileSystem*>(FFileSystem::getCurrent()); }

    // Shown in the user's language.
    static UTranslationRecord noErrorText;
    static UTranslationRecord systemErrorText;

    // Asked before a file opened with FFileStream::retryWritable is made
    // writable; true lets it. The program's dialog answers it; without a
    // question the file's protection is never taken away.
    using WritableQuestion = bool (*)(const FNPath* path, void* context);
    // One step of the program's message loop, which a long search runs after
    // each folder it lists so that the windows stay alive.
    using LoopStep = void (*)();

    // Becomes the current file system.
    FNFileSystem();
    ~FNFileSystem() override;

    // The path's folder is made first when it is missing. A file that exists
    // is emptied, unless the flags ask for FFileStream::createExclusive.
    FFileStream* createFile(FPath* path, int openFlags, int* errorCode = nullptr, CmText* errorText = nullptr) override;
    // Nothing but a regular file opens for reading (FFileStream::open).
    FFileStream* openFile(FPath* path, int openFlags, int* errorCode = nullptr, CmText* errorText = nullptr) override;
    bool closeFile(FFileStream* stream, int* errorCode = nullptr, CmText* errorText = nullptr) override;
    bool deleteFile(FPath* path) override;
    // Anything of that name, a symbolic link that points nowhere included.
    bool exists(FPath* path) override;
    // A new name with a '/' is a whole destination path; without one, a new
    // name in the same folder. Nothing at the destination is ever replaced.
    // The path follows the entry.
    bool rename(FPath* path, const char* newName) override;
    // A file moves to another disk as a copy and a delete.
    bool move(FPath* path, FPath* destination, bool update) override;
    // Into an existing folder the copy keeps the source's name (a new path
    // handed to the caller with its reference).
    FPath* copyFile(FPath* source, FPath* destination, UProgressTarget* progress) override;
    // Makes every missing folder down to the path's folder (for a file path:
    // the folder that holds it).
    bool createFolder(FPath* path) override;
    bool setCurrentFolder(FPath* path) override;
    // The label of the disk the path lies on (an empty text for a disk without one).
    bool getVolumeName(FPath* path, CmText& name) override;
    // Last change and birth (the last change where the disk keeps no birth).
    bool getFileTimes(FPath* path, CmTime* modified, CmTime* created) override;
    std::int64_t getStreamSize(FFileStream* stream) override;
    std::int64_t getFileSize(FPath* path) override;
    // Cuts the text to one file name and replaces '\', '*', '?' and '/' by '_'.
    bool sanitizeName(CmText& text) override;
    FFileIterator* createIterator(FPath* folder) override;

    // Moves the entry to the user's trash (the freedesktop.org layout), where
    // the desktop's trash can restores it from.
    virtual bool moveToRecycleBin(FPath* path);
    // The file on disk takes the type's extension in place of its own.
    virtual bool changeFileType(FPath* path, const FFileType* type);
    // Only a folder, or a symbolic link to one, counts; the path's kind becomes folder.
    virtual bool folderExists(FPath* path);
    // Something is there, or where a link there points, that is neither a regular file nor a
    // folder: a pipe, a device, a socket. Reading one may wait for ever or never end.
    bool isSpecialFile(FPath* path);
    // Every entry of that name in the folder and below it, copies added to the results.
    virtual bool findFiles(const char* name, FPath* folder, CmContainer* results);
    // The file's size in kB, MB or GB ("%.3f %s"), going no larger than the step (1 to 4).
    virtual bool formatFileSize(FPath* path, CmText& text, int largestStep);
    // The bytes this user may still write on the path's disk.
    virtual bool getFreeSpace(FPath* path, std::int64_t& bytes);
    // The entry exists, its disk is mounted for writing, and this user may write it.
    virtual bool isWritableLocation(FPath* path);
    // Gives or takes the write permission of the entry itself; its folders are
    // never changed. False when it is already so or cannot be changed.
    virtual bool setWritable(FPath* path, bool writable);

    // Makes the path's name unique (FNPath::makeUnique) and creates the file
    // under it in one step, choosing again when another file takes the name first.
    FFileStream* createUniqueFile(FNPath* path, int openFlags, int* errorCode = nullptr, CmText* errorText = nullptr);
    // The target of a symbolic link, as a full path.
    bool resolveShortcut(const char* shortcut, CmText& target);
    // The path becomes the target of the link it names.
    bool resolveShortcutPath(FNPath* path);
    // Writing a file by replacement: the new content goes to a fresh file
    // beside the target and takes the target's name only when it is complete
    // on disk, so a crash or a full disk never leaves a half-written file
    // under the name. The replacement is committed or discarded exactly once.
    FFileStream* createReplacement(FNPath* target, int* errorCode = nullptr, CmText* errorText = nullptr);
    virtual bool commitReplacement(FFileStream* replacement, FNPath* target, int* errorCode = nullptr,
                                   CmText* errorText = nullptr);
    void discardReplacement(FFileStream* replacement);
    // Deletes the replacements of the target that a killed writer left beside
    // it: "<name>.part" and "<name>-NN.part", the names createReplacement
    // chooses, and nothing else. Called before each new replacement.
    void removeStaleReplacements(FNPath* target);
    // A number identifying the disk the path lies on; 0 on failure.
    std::uint32_t getVolumeSerial(FPath* path);
    void setWritableQuestion(WritableQuestion question, void* context);

    // The program's file selection dialog (the GUI installs it at start): the
    // mode (0 open one, 1 open several, 2 save, 4 choose a folder), the title,
    // the types and the preselected index, the start folder or null. It adds
    // the chosen paths to the results with one reference each, sets the chosen
    // type's index and answers how many were chosen.
    using SelectionDialog = int (*)(int mode, const char* title, CmContainer* types, int typeIndex, FNPath* folder,
                                    CmContainer* results, int* chosenTypeIndex);
    static void setSelectionDialog(SelectionDialog dialog);
    // Shows a text to the user with a caption; the GUI installs it at start.
    using ErrorNotice = void (*)(const char* text, const char* caption);
    static void setErrorNotice(ErrorNotice notice);
    // Shows the system's message for the thread's last error under the caption
    // "Error"; answers false, as the failure it reports.
    static bool showSystemError();
    // Without a folder, each starts where the last file of the preselected type was picked
    // (kept in "Default Paths"); the folder then follows the pick. Null or 0 when nothing was chosen.
    FNPath* openFileDialogWithTypes(const char* title, CmContainer* types, int typeIndex, FNPath* folder);
    int openFilesDialog(const char* title, CmContainer* results, CmContainer* types, int typeIndex, FNPath* folder);
    FNPath* saveFileDialogWithTypes(const char* title, CmContainer* types, int typeIndex, FNPath* folder,
                                    int* chosenTypeIndex);
    // Without a folder the global default folder; the choice must exist as a folder or be creatable.
    FNPath* chooseFolderDialog(const char* title, FNPath* folder);
    FNPath* getGlobalDefaultFolder() const { return globalDefaultFolder; }
    // The key of a type's last folder: Default Path for ".wav" Files.
    static std::string defaultPathKey(const FFileType* type);
    // The loop installs its step; null takes it away.
    static void setLoopStep(LoopStep step);

    // Renames an entry, never replacing what is at the destination (errno EEXIST then).
    static bool renameWithoutReplacing(const char* from, const char* to);
    static int errorCodeFor(int systemError);
    static void errorTextFor(int systemError, CmText& text);
    // "512 Bytes", "1.50 KB", "2.00 MB", "3.00 GB".
    static void formatByteSize(double bytes, CmText& text);

private:
    // The stream, or null with the system's error.
    FFileStream* openStream(FNPath* path, int openFlags, int disposition, int& systemError);
    FFileStream* answerOpen(FFileStream* stream, int systemError, int* errorCode, CmText* errorText);
    bool mayMakeWritable(const FNPath* path) const;

    // Runs the dialog and lets the folder used follow the first pick.
    int runSelection(int mode, const char* title, CmContainer* types, int typeIndex, FNPath* folder,
                     CmContainer* results, int* chosenTypeIndex);

    WritableQuestion writableQuestion { nullptr };
    FNPath* globalDefaultFolder { nullptr };
    void* writableQuestionContext { nullptr };
};
