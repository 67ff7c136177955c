#pragma once

// The media pool of one project (or of a library file on its own): a tree of
// folders holding the media descriptors, with fixed folders for audio, video
// and the trash, the folder new recordings go to, the project folder, the
// path mappers that find moved files, and the pool's files on disk.

#include "engine/MProjectPool.h"
#include "media/PImportSource.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AudioFile;
class AudioStream;
class CmContainer;
class PConvertOptions;
class FFileType;
class FNFileSystem;
class FNPath;
class FNPathMapper;
class FPath;
class FStream;
class GActionProcessorBase;
class GTree;
class GTreeEntry;
class MRoot;
class PImportSource;
class PMediaDescriptor;
class PPoolFileProgress;
class PPoolOwner;
class PPoolWindow;
class UProgressTarget;
struct UTranslationRecord;

class PPool : public MProjectPool {
    TARVEX_CLASS(PPool)

    static constexpr std::int32_t storedVersion { 2 };
    static constexpr const char* entryName { "Pool1" };
    // File kinds of getPoolFileType.
    static constexpr int poolFileKind { 0 };
    static constexpr int poolCacheFileKind { 1 };
    // Action messages of the category "Media".
    static constexpr int performActionId { 2000 };
    static constexpr int queryActionId { 2001 };
    static constexpr int actionEnabled { 1 };
    static constexpr int actionDisabled { -1 };
    static constexpr int actionUnhandled { 0 };
    static constexpr const char* windowAttribute { "Window" };
    static constexpr const char* eraseWarningText { "Warning! Continuing will erase files!" };
    static constexpr const char* rateConversionQuestion { "Convert audio files to new rate?" };
    static constexpr const char* discardRecordedQuestion {
        "You have recorded new files since the last time you saved the project.\nDo you want to delete these?"
    };
    static constexpr const char* discardCreatedQuestion {
        "You have created new files since the last time you saved the project.\nDo you want to delete these?"
    };
    // Up to this many missing files, a file is listed only once.
    static constexpr int duplicateTestLimit { 40 };
    // Progress dialogs: collecting from more media than this, the mappers'
    // search from this many missing files, connecting from more media than this.
    static constexpr int collectProgressAbove { 40 };
    static constexpr int searchProgressFrom { 101 };
    static constexpr int connectProgressAbove { 40 };
    // Recording-time estimate: 44.1 kHz, stereo, 16 bits.
    static constexpr std::uint64_t bytesPerRecordingMinute { 10584000 };
    static constexpr std::uint64_t enoughRecordingMinutes { 10 };

    // Import modes (the preference "On Import Audiofile" in the defaults section "PPool").
    static constexpr int doNothingMode { 0 };
    static constexpr int askMode { 1 };
    static constexpr int copyToProjectMode { 2 };
    static constexpr int copyAndConvertMode { 3 };
    static constexpr int convertIfNeededMode { 4 };
    static constexpr const char* importModeKey { "On Import Audiofile" };
    static constexpr const char* defaultsSection { "PPool" };
    // A volume must keep this many bytes free after an import.
    static constexpr std::int64_t diskReserve { 1000 };

    // Trash and removal.
    static constexpr std::size_t purgeBusyAbove { 100 };
    static constexpr std::size_t deleteProgressFrom { 101 };
    static constexpr const char* deletingFilesTitle { "Deleting Files..." };
    static constexpr const char* notDeletedText { "Error: Some files were not deleted!" };
    static constexpr const char* trashUnusedTitle { "Trash Unused Media" };
    static constexpr const char* removeUnusedTitle { "Remove Unused Media" };
    // Conforming.
    static constexpr const char* noFilesToConvertText { "There are no files for converting!" };
    static constexpr const char* missingFilesText { "There are missing files!" };
    static constexpr const char* filesConformText { "Files are conform!" };
    static constexpr const char* noConvertSpaceText { "Not enough space on disk available for converting!" };
    static constexpr const char* editsFrozenText {
        "This operation will remove offline process histories.\nAll edits will be frozen!"
    };
    static constexpr const char* keepSourcesText { "Do you want to keep the source files in the pool directory?" };
    static constexpr const char* cannotUndoText { "Warning: You can not undo this!" };
    static constexpr const char* convertingFileTitle { "Converting file: " };
    static constexpr const char* convertingFilesTitle { "Converting files..." };
    static constexpr const char* someNotConvertedText { "Error: Some files could not be converted!" };
    static constexpr const char* conversionFailedText { "Conversion failed!" };
    static constexpr const char* noFileToConvertText { "There is no file to convert!" };
    static constexpr const char* allHaveAttributesText { "All files have the specified attributes!" };
    static constexpr const char* multipleVersionsText {
        "A file can not be replaced if it has multiple edit versions!\nInstead, new files can be created and "
        "replaced in the pool!"
    };
    static constexpr const char* cannotUndoOperationText { "Warning: You can not undo this operation!" };
    static constexpr const char* cannotUndoEditsText {
        "Warning: You can not undo this operation!\nOffline process histories will be removed.\nAll edits will "
        "be frozen!"
    };
    // Archive.
    static constexpr const char* readyForArchiveText { "Pool is ready for archive!" };
    static constexpr const char* noArchiveSpaceText {
        "Not enough disk space available for copying all files !\n\nAction cancelled!"
    };
    static constexpr const char* externFilesText { "Extern files will be copied into the working directory!" };
    static constexpr const char* copyVideoText { "Do you want to copy video files too?" };
    static constexpr const char* freezeForArchiveText { "Freeze edits for archive?" };
    static constexpr const char* archiveTitle { "Prepare Archive" };
    static constexpr const char* assemblingText { "Assembling media..." };
    // The file line of an edited clip's copy, before the file's name, and the steps of its bar.
    static constexpr const char* copyingFileText { "Copying File: " };
    static constexpr int framesProgressSteps { 1000 };
    static constexpr const char* notCopiedText { "Error: Some files have not been copied!" };
    // Renaming.
    static constexpr const char* fileMissingText { "The file is missing!" };
    static constexpr const char* alreadyExistsText { " already exists!" };
    static constexpr const char* renameFailedText { "Could not rename the file!" };

    static UTranslationRecord mediaTitle;
    static UTranslationRecord audioTitle;
    static UTranslationRecord videoTitle;
    static UTranslationRecord trashTitle;

    // Empty: the tree comes from readFrom.
    PPool();
    // The pool of a project.
    explicit PPool(PPoolOwner* owner);
    // A pool without a project: the path stands in for the project folder.
    explicit PPool(FNPath* ownPath);
    PPool(const PPool&) = delete;
    PPool& operator=(const PPool&) = delete;
    ~PPool() override;

    CmObject* clone() const override { return nullptr; }
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;
    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;
    // The modified mark of the tree, which the project counts as a change of its own.
    void setModified();
    bool isModified() const override;
    void clearModified();
    // The project root that owns the pool: its folder and events serve the pool.
    void attachRoot(MRoot* newRoot) override;

    // Media in the tree.
    PMediaDescriptor* addMediaDescriptor(PMediaDescriptor* descriptor, GTreeEntry* folder);
    bool removeMediaDescriptor(PMediaDescriptor* descriptor);
    GTreeEntry* getFolderOf(const PMediaDescriptor* descriptor) const;
    int countMedia(const char* className = nullptr) const;
    PMediaDescriptor* getMedia(int index, const char* className = nullptr) const;
    int indexOfMedia(const PMediaDescriptor* descriptor) const;
    // Every descriptor, depth first through the tree.
    std::vector<PMediaDescriptor*> collectMedia() const;
    bool isFileUsed(const FPath* file) const;
    bool isFileUsed(const FNPath& file) const override;
    PMediaDescriptor* findEqualDescriptor(const PMediaDescriptor* descriptor) const;
    void collectDescriptorsOfFile(const FPath* file, std::vector<PMediaDescriptor*>& found) const;
    bool isOnlyDescriptorOfFile(const PMediaDescriptor* descriptor) const;
    void assignVersion(PMediaDescriptor* descriptor) const;

    // Versions and renaming (PPoolVersions.cpp).
    // A copy of the descriptor, numbered, in the folder that holds the descriptor.
    bool newVersion(PMediaDescriptor* descriptor);
    // Versions above 0 close up in tree order; version 0 stays.
    void renumberVersions();
    // The file on disk takes the name (with its old extension); every
    // descriptor of every open pool that used the file follows. The name
    // must be one plain path component. A change of the pool: closed without
    // being stored again, the pool gives the file its stored name back.
    bool renameMediaFile(PMediaDescriptor* descriptor, const char* newName, bool interactive);
    // Not empty, no '/' or '\\', not "." or "..".
    static bool isPlainFileName(const char* name);
    // While the transport records, media are neither renamed, trashed nor dragged.
    static bool transportRecords();
    // The descriptors of this and every other open pool whose first file is the file.
    std::vector<PMediaDescriptor*> collectDescriptorsInOpenPools(const FPath* file) const;
    void setRoot(MRoot* newRoot);
    MRoot* getRoot() const { return root; }
    // The pool the root owns, or null.
    static PPool* findForRoot(const MRoot* root);
    // The open pool window of this pool, or null (PPoolShow.cpp).
    PPoolWindow* findPoolWindow() const;
    // Selects, in the pool window's tree, the entries holding one of the objects or a region
    // equal to one of them; false without a pool window.
    bool showInPoolWindow(const std::vector<CmObject*>& objects) const;
    // Kinds of openWindow: the pool window (0, or 203 from the menus) and a pool view on its own (2).
    static constexpr int poolWindowKind { 0 };
    static constexpr int poolWindowMenuKind { 203 };
    static constexpr int poolViewKind { 2 };
    // The open pool window brought to the front, else a new one (not yet shown), or a new pool
    // view; null for other kinds, and while another viewer already shows the tree.
    CmObject* openWindow(int kind);
    // The history of a pool window (a new reference): its own, and for a project's pool also
    // the project's steps that touch the pool's media, so that either window undoes them.
    GActionProcessorBase* createActionProcessor();

    // Folders.
    GTree* getTree() const { return tree; }
    GTreeEntry* getAudioFolder() const { return audioFolder; }
    GTreeEntry* getVideoFolder() const { return videoFolder; }
    GTreeEntry* getTrashFolder() const { return trashFolder; }
    GTreeEntry* getRecordFolder() const;
    void setRecordFolder(GTreeEntry* folder);
    // The owner's project folder, else the own path; not retained for the caller.
    FNPath* getProjectDirectory() const;
    void setProjectDirectory(FNPath* folder);
    // The project folder's "Audio" folder, made when missing (a new path), or null.
    FNPath* getAudioDirectory() const;
    void addPathMapper(const FNPath* path);
    const std::vector<std::unique_ptr<FNPathMapper>>& getPathMappers() const { return mappers; }
    PPoolOwner* getOwner() const { return owner; }
    void setOwner(PPoolOwner* newOwner);

    // Trash and removal (PPoolTrash.cpp).
    bool isInTrash(const PMediaDescriptor* descriptor) const;
    bool moveToTrash(PMediaDescriptor* descriptor);
    bool restoreFromTrash(PMediaDescriptor* descriptor);
    // Every medium below the trash folder, depth first.
    std::vector<PMediaDescriptor*> collectTrashMedia() const;
    // The events of the project that play the media.
    static int countEventsOf(const std::vector<PMediaDescriptor*>& media);
    // Not undoable. Erasing deletes only files this project owns (inside its
    // folder, recorded or created by it) that no other open pool uses, and
    // nothing while a channel is armed; the others stay in the trash.
    bool emptyTrash(GActionProcessorBase* processor, bool erase);
    bool removeUnusedMedia(GActionProcessorBase* processor, bool toTrash);
    bool removeMissingFiles(GActionProcessorBase* processor);
    // Media with a file outside the folder leave the pool and their events the project;
    // the answer is how many left.
    int keepOnlyMediaInside(const FNPath& folder);
    // The media's actions leave the history, their events the project, without undo.
    void purgeMedia(const std::vector<PMediaDescriptor*>& media, GActionProcessorBase* processor);
    bool mayEraseFile(PMediaDescriptor* medium) const;

    // Never 0, and the same on every call and after storing.
    std::int32_t getPoolId() const override;

    // Import (PPoolImport.cpp, PPoolSplit.cpp, PPoolVideo.cpp).
    static int getImportMode();
    static void setImportMode(int mode);
    // The descriptor as it entered the tree, or null; one already in the tree is answered as it is.
    PMediaDescriptor* importMediaDescriptor(PMediaDescriptor* descriptor, GTreeEntry* folder);
    // The descriptor that is to enter the pool (a new reference unless it is
    // the given one), or null when the import was refused or cancelled.
    PMediaDescriptor* prepareImport(PMediaDescriptor* descriptor, bool askDuplicate);
    // Media made from the paths (of the class, "PMediaDescriptor" when null), imported;
    // the imported ones are appended to the result list (not retained).
    bool importFiles(const std::vector<FNPath*>& paths, bool alreadyCreated, std::vector<PMediaDescriptor*>* result,
                     const char* className = nullptr);
    // One mono clip per channel, in a folder named after each clip: without an entry list a new
    // folder of the audio folder; with one a new folder entry outside the tree, appended to the
    // list (a new reference the caller places), holding the clips.
    bool splitMultichannelFiles(const std::vector<PMediaDescriptor*>& clips, std::vector<PMediaDescriptor*>* result,
                                std::vector<GTreeEntry*>* entries = nullptr);
    // The channels of an audio clip's file; 0 for other media and unreadable files.
    static int channelCountOf(const PMediaDescriptor* medium);
    // Where importFiles puts media while the tree is shown: the first entry selected in the
    // informer's viewers, other than the trash, that takes the medium as a drop; else null.
    GTreeEntry* findInsertionFolder(PMediaDescriptor* medium) const;
    static std::int64_t estimateImportSize(PMediaDescriptor* descriptor, double targetRate, int targetBits);
    bool checkDiskSpace(const std::vector<PMediaDescriptor*>& media, double targetRate, int targetBits,
                        bool perSourceVolumes);
    bool isDiskFull() const { return diskFull; }
    static const std::vector<const FFileType*>& getMediaFileTypes();
    static const std::vector<const FFileType*>& getAudioFileTypes();
    static const std::vector<const FFileType*>& getVideoFileTypes();
    // A new medium for the file (a new reference): the converter's object filters,
    // else the class itself on the file when it reads the file's kind of medium.
    static PMediaDescriptor* makeMedium(FNPath* path, const char* className);
    // Every audio stream of every video into a new audio file and clip; failures as texts.
    bool importAudioStreams(const std::vector<FNPath*>& videos, std::vector<PMediaDescriptor*>* result,
                            std::vector<std::string>* failures);
    // One alert listing the streams that could not be extracted; nothing when none failed.
    static void reportStreamFailures(const std::vector<std::string>& failures);
    // The pool window's commands: the user picks the files.
    bool importAudio(std::vector<PMediaDescriptor*>* result);
    bool importMedium(std::vector<PMediaDescriptor*>* result);
    bool importVideo(std::vector<PMediaDescriptor*>* result);
    bool importAudioFromVideo(std::vector<PMediaDescriptor*>* result);
    // The program's command: the user picks a video and an audio file, whose
    // samples replace the video's first audio stream.
    static bool replaceAudioStreamInVideo();

    // Files (pool file, cache file).
    static const FFileType& getPoolFileType(int kind);
    static const FFileType& getProjectCacheFileType();
    bool writePoolCache(const FNPath* path, const FFileType& cacheType) const;
    bool readPoolCache(const FNPath* path, const FFileType& cacheType);
    bool deletePoolCache(const FNPath* path, const FFileType& cacheType) const;
    // The container with the pool as "Pool1", written by replacement.
    bool writePoolFile(FNPath* path);
    // The pool stored as "Pool1" in a pool file (a new reference), or null. The progress, when
    // given, is told the file position as the pool's bytes are read.
    static PPool* readPoolFile(FNPath* path, UProgressTarget* progress = nullptr);
    bool savePool();
    bool exportPool();
    bool importPool();
    FNPath* getPoolFilePath() const { return poolFilePath; }
    void setPoolFilePath(FNPath* path);
    FNPath* getOwnPath() const { return ownPath; }

    // Conforming (PPoolConvert.cpp). Not undoable: files on disk change.
    // The available audio clips of the list, or of the whole pool without one.
    std::vector<PMediaDescriptor*> chooseAudioClips(const std::vector<PMediaDescriptor*>* given) const;
    // The clips to the project's rate and, from the menu, at least its record resolution.
    bool conformFiles(const std::vector<PMediaDescriptor*>* clips, bool fromMenu);
    // The clips to the type, rate, width and channels the user picks (PPoolConvertFiles.cpp).
    bool convertFiles(const std::vector<PMediaDescriptor*>* clips);
    // The clip's file differs from a set attribute of the options.
    static bool needsConversion(PMediaDescriptor* clip, const PConvertOptions& options);

    // Archive (PPoolArchive.cpp): media outside the project folder are copied into it.
    bool prepareArchive();
    // After the project's rate changed: offers to conform the clips of another rate.
    bool offerRateConversion();
    // When the pool goes: offers to delete recorded or created files nobody saved.
    void discardUnsavedFiles();
    // The medium's first file lies inside the project folder as it is now.
    bool liesInProjectFolder(PMediaDescriptor* medium) const;

    // Checking and relinking.
    // With a list: collects the missing files (the media's own paths, not retained); without: true at the
    // first medium not available.
    bool collectMissingFiles(std::vector<FNPath*>* missing);
    bool checkFiles(bool report, bool search);
    bool relinkFile(FPath* oldPath, FPath* newPath);

    // Opening a project or library: mappers, project folder, relinking.
    bool connectMedia(FNPath* document, bool interactive);
    bool attachDescriptors();
    // The folder the user picks for a project (a new path), or null when cancelled.
    static FNPath* selectProjectFolder(FNPath* initialFolder);

private:
    // The project folder's audio folder, and the settings key of the folder media are imported from.
    static constexpr const char* audioFolderName { "Audio" };
    static constexpr const char* mediaPathKey { "Media Path" };
    // The alerts an import and a split of multichannel files share.
    static UTranslationRecord importNoSpaceText;
    static UTranslationRecord cannotConvertText;
    static UTranslationRecord convertingTitle;
    // The clip's first file as a native path (null when it is none).
    static FNPath* firstFileOf(PMediaDescriptor* clip);

    struct Connection;

    void buildFolders();
    void takeFixedFolders();
    struct Conversion;
    bool passesMissingFileGuard(const std::vector<PMediaDescriptor*>& clips, bool& result);
    std::vector<Conversion> collectNonConforming(const std::vector<PMediaDescriptor*>& clips, float rate,
                                                 int minimumBits) const;
    bool askBeforeConforming(const std::vector<Conversion>& runs, bool& replace);
    bool writeConversions(std::vector<Conversion>& runs);
    PImportSource::Result writeConversion(Conversion& run, FNPath* audio, bool perClip);
    // Writes the source's audio in the given format into a new file at the path (its name made
    // unique first), showing progress; after a failure or an abort no file is left there.
    // From the clip's edited audio when it has edits, else from the source.
    // Per clip, the progress shows the clip's name and its frames done, else it steps per block.
    static PImportSource::Result writeConvertedFile(PImportSource& source, FNPath* path, float rate, int bits,
                                                    int channels, PMediaDescriptor* clip, bool perClip = false);
    // A clip's frame count as a progress bar's range.
    static int frameCountOf(const PMediaDescriptor* clip);
    static PImportSource::Result copyEditedAudio(AudioStream* edited, AudioFile* target,
                                                 const PImportSource::Progress& progress);
    void replaceConformed(std::vector<Conversion>& runs, bool replace);
    struct ArchiveList;
    ArchiveList collectArchiveList();
    bool copyIntoProject(const std::vector<PMediaDescriptor*>& media, FNPath* audio, bool& changed, bool& failed);
    // The copy reports to progress, whose abort stops it inside the file.
    bool copyMediumIntoProject(PMediaDescriptor* medium, FNPath* audio, PPoolFileProgress* progress);
    bool confirmReplacing(const std::vector<PMediaDescriptor*>& clips);
    void runConversions(const std::vector<PMediaDescriptor*>& clips, const PConvertOptions& options, int mode);
    FNPath* convertedPath(PMediaDescriptor* clip, const FFileType* type, int mode) const;
    PImportSource::Result convertOne(PMediaDescriptor* clip, const PConvertOptions& options, int mode, bool perClip);
    void applyConverted(PMediaDescriptor* clip, FNPath* made, float rate, int mode);
    void replaceOldFile(PMediaDescriptor* clip, FNPath* made, float rate);
    void purgeHistory(const std::vector<PMediaDescriptor*>& media, GActionProcessorBase* processor);
    void eraseTrash(const std::vector<PMediaDescriptor*>& media, GActionProcessorBase* processor);
    void releaseTree();
    void noteRename(const std::string& from, const std::string& to);
    // The stored form names the files by their former names: they take them back.
    void revertUnstoredRenames();
    GTreeEntry* defaultFolderFor(const PMediaDescriptor* descriptor) const;
    GTreeEntry* firstEntryEqualTo(const PMediaDescriptor* descriptor) const;
    int answerQuery(const char* action, FMessage* message);
    // An action message for the open pool window's commands, answered by its view; 0 without one.
    int answerInPoolWindow(FMessage* message);
    int performAction(const char* action, FMessage* message);
    bool anyMediumMissing();
    bool hasMediaOutsideTrash() const;
    bool readPoolArchive(FArchive* archive);
    bool checkReadTree() const;
    void takeStoredRecordFolder(GTreeEntry* stored);
    bool writeCacheRecords(FStream* stream, const std::vector<PMediaDescriptor*>& media) const;
    bool takeImported(PPool* loaded, bool& keptMissing);
    GTreeEntry* importFolderFor(PPool* loaded, GTreeEntry* entry, PMediaDescriptor* descriptor);
    void searchWithMappers(std::vector<FNPath*>& missing);
    bool settleProjectFolder(Connection& connection);
    bool settleMissingFolder(Connection& connection);
    bool settleMovedFolder(Connection& connection);
    void relinkConnected(Connection& connection);
    void relinkDescriptor(Connection& connection, PMediaDescriptor* descriptor);
    bool leftInOriginal(const Connection& connection, const FNPath* file) const;
    struct ImportTarget;
    PMediaDescriptor* prepareFromElsewhere(PMediaDescriptor* descriptor, PMediaDescriptor* equal, bool askDuplicate,
                                           bool& decided);
    PMediaDescriptor* prepareAudioClip(PMediaDescriptor* clip, bool cloneIt);
    bool decideConversion(PMediaDescriptor* clip, PImportSource& source, ImportTarget& target);
    PMediaDescriptor* copyOrConvert(PMediaDescriptor* clip, PImportSource& source, const ImportTarget& target);
    PMediaDescriptor* convertInto(PMediaDescriptor* clip, PImportSource& source, const ImportTarget& target,
                                  FNPath* path);
    PMediaDescriptor* adoptImported(PMediaDescriptor* descriptor, bool cloneIt);
    PMediaDescriptor* makeCreatedClip(FNPath* path);
    bool splitClip(PMediaDescriptor* clip, FNPath* audioDirectory, double rate, int bits,
                   std::vector<PMediaDescriptor*>& made);
    // A folder entry titled after the clip, outside the tree, holding the channels (a new reference).
    GTreeEntry* entryOfChannels(PMediaDescriptor* clip, const std::vector<PMediaDescriptor*>& channels);
    bool importChosen(const char* title, const std::vector<const FFileType*>& types, const char* className,
                      std::vector<PMediaDescriptor*>* result);

    GTree* tree { nullptr };  // retained
    GTreeEntry* audioFolder { nullptr };
    GTreeEntry* videoFolder { nullptr };
    GTreeEntry* recordFolder { nullptr };
    GTreeEntry* trashFolder { nullptr };
    MRoot* root { nullptr };  // not retained
    PPoolOwner* owner { nullptr };  // not owned, or rootOwner
    std::unique_ptr<PPoolOwner> rootOwner;
    FNPath* ownPath { nullptr };  // retained
    FNPath* poolFilePath { nullptr };  // retained
    std::vector<std::unique_ptr<FNPathMapper>> mappers;
    mutable std::int32_t poolId { 0 };  // drawn on first request
    bool diskFull { false };
    struct Rename {
        std::string from;
        std::string to;
    };
    // Renames since the pool was last stored as itself (not as a backup or an exported copy).
    mutable std::vector<Rename> unstoredRenames;
    bool writingCopy { false };
    bool askingPoolWindow { false };
};
