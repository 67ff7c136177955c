#pragma once

// The file system every file operation of the program goes through: it opens
// and creates file streams, tests, makes, renames, moves, copies and deletes
// entries and reads their sizes and times. This base does nothing but the
// stream copy; FNFileSystem works on this machine's disks.

#include "collect/CmObject.h"

#include <cstdint>

class CmText;
class CmTime;
class FFileIterator;
class FFileStream;
class FPath;
class UProgressDialogClient;
struct UTranslationRecord;

class FFileSystem : public CmObject {
    TARVEX_CLASS(FFileSystem)

    // Bytes moved at a time by the copy.
    static constexpr int copyPieceSize = 65536;
    // Shown in the user's language before the copied file's name.
    static UTranslationRecord copyingText;

    FFileSystem() = default;
    FFileSystem(const FFileSystem&) = delete;
    FFileSystem& operator=(const FFileSystem&) = delete;

    // The current file system: the last one made that still exists, else the
    // program's native one. Null only after the program's end has begun.
    static FFileSystem* getCurrent();

    CmObject* clone() const override { return nullptr; }

    // New and opened files; null on failure, with the error code and text
    // filled when asked for (codes of FNFileSystem).
    virtual FFileStream* createFile(FPath*, int /*openFlags*/, int* /*errorCode*/ = nullptr,
                                    CmText* /*errorText*/ = nullptr) {
        return nullptr;
    }
    virtual FFileStream* openFile(FPath*, int /*openFlags*/, int* /*errorCode*/ = nullptr,
                                  CmText* /*errorText*/ = nullptr) {
        return nullptr;
    }
    // Closes and releases the stream, reporting its first error; a null stream answers true.
    virtual bool closeFile(FFileStream*, int* /*errorCode*/ = nullptr, CmText* /*errorText*/ = nullptr) {
        return false;
    }
    virtual bool deleteFile(FPath*) { return false; }
    virtual bool exists(FPath*) { return false; }
    virtual bool rename(FPath*, const char* /*newName*/) { return false; }
    virtual bool move(FPath*, FPath* /*destination*/, bool /*update*/) { return false; }
    // Copies the source's bytes into a new destination file through the
    // streams of this file system; the destination, or null. A copy that fails
    // or is cancelled through the reporter leaves no destination file behind.
    virtual FPath* copyFile(FPath* source, FPath* destination, UProgressDialogClient* progress);
    virtual bool createFolder(FPath*) { return false; }
    virtual bool setCurrentFolder(FPath*) { return false; }
    virtual bool getVolumeName(FPath*, CmText&) { return false; }
    virtual bool getFileTimes(FPath*, CmTime* /*modified*/, CmTime* /*created*/) { return true; }
    virtual std::int64_t getStreamSize(FFileStream*) { return 0; }
    virtual std::int64_t getFileSize(FPath*) { return 0; }
    virtual bool sanitizeName(CmText&) { return true; }
    // A new iterator over the folder, released by the caller.
    virtual FFileIterator* createIterator(FPath*) { return nullptr; }

protected:
    // The copy behind copyFile; the destination file must not exist yet.
    bool copyContents(FPath* source, FPath* destination, UProgressDialogClient* progress);

    static inline FFileSystem* current { nullptr };
};
