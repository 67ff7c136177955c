#pragma once

// A stream on an open file: the file system hands these out and closes them.
// Positions and sizes are 64-bit, so files beyond 2 GiB are read and written whole.

#include "collect/FStream.h"

#include <cerrno>

class CmText;
class FNPath;
class UProgressTarget;

class FFileStream : public FStream {
    TARVEX_CLASS(FFileStream)

    // Open flags.
    static constexpr int readAccess = 1;
    static constexpr int writeAccess = 2;
    // Others may read (4) or write (8) the file meanwhile. Files on this system
    // are never locked against others, so these bits ask for nothing more.
    static constexpr int shareRead = 4;
    static constexpr int shareWrite = 8;
    // When the first attempt fails for want of permission, the file system asks
    // the user whether to make the file writable and, if so, tries once more.
    static constexpr int retryWritable = 16;
    // Creating fails when the file exists already: new names and copies never
    // overwrite a file that appeared since they were chosen.
    static constexpr int createExclusive = 32;

    // How open finds the file: it must exist; it is made or emptied; it is
    // made and must not exist yet (nothing already there is ever overwritten).
    static constexpr int openExisting = 0;
    static constexpr int createAlways = 1;
    static constexpr int createNew = 2;

    // The system error recorded when what is to be read is no regular file: reading it is
    // not allowed, as reading a folder is not (FNFileSystem::errorNotAllowed).
    static constexpr int notRegularError = EPERM;

    // Not open yet.
    FFileStream() = default;
    // Retains the path; the stream names the file by it while it is open.
    FFileStream(FNPath* path, int openFlags);
    FFileStream(const FFileStream&) = delete;
    FFileStream& operator=(const FFileStream&) = delete;
    // Closes the file when it is open and releases the path.
    ~FFileStream() override;

    // An open file has a single owner: file streams are not copied.
    CmObject* clone() const override { return nullptr; }

    // Opens the file at the path with the open flags and one of the ways above.
    // False records the system's error. A folder is not a file, and only a regular file
    // opens for reading: a pipe or a device (a fifo, /dev/zero) could hold the reader for
    // ever or never end, and is refused with notRegularError. Writing to one stays
    // possible (/dev/null, /dev/full). Opening never waits for a pipe's other end; it
    // waits, as always, for the lease another program holds on a regular file to go.
    bool open(int disposition);
    // Closes the file; false records the system's error (a write the system
    // could not complete can show only here).
    bool close();
    // Forces what was written onto the disk; false records the system's error.
    bool sync();

    int read(void* destination, int count) override;
    int write(const void* source, int count) override;
    // -1 on failure or for an unknown mode.
    std::int64_t seek(std::int64_t offset, int mode) override;
    std::int64_t tell() override;
    void rewind() override { seek(0, fromStart); }
    std::int64_t getSize() override;

    // Reads one line into the buffer and a NUL; line ends before the first
    // character are skipped, the line's own end is consumed. When the capacity
    // is reached the last character read gives way to the NUL. Answers the
    // length in the buffer, 0 at the end of the file.
    int readLine(char* buffer, int capacity);
    // The text's characters without a NUL; answers the bytes written.
    int writeChars(const CmText& text);
    bool atEnd();
    // Cuts or extends the file; the position stays.
    bool setLength(std::int64_t size);
    bool isOpen() const { return handle >= 0; }

    // The first system error since the last clearError.
    bool hasError() const { return lastError != 0; }
    void clearError() { lastError = 0; }
    int getLastError() const { return lastError; }
    // The last error as the file system's code and text (FNFileSystem).
    int getErrorCode() const;
    void getErrorText(CmText& text) const;
    // Records a system error unless one is recorded already.
    void recordError(int systemError);

    FNPath* getPath() const { return path; }
    // Retains the new path and releases the old one.
    void setPath(FNPath* newPath);
    int getOpenFlags() const { return openFlags; }
    // Told the byte position on every transfer and move; not owned.
    void setProgress(UProgressTarget* reporter) { progress = reporter; }

private:
    void reportPosition(std::int64_t position);

    FNPath* path { nullptr };
    int openFlags { 0 };
    int lastError { 0 };
    int handle { -1 };
    UProgressTarget* progress { nullptr };
};
