#pragma once

// A stream on an open file: the file system hands these out and closes them.
// Positions and sizes are 64-bit, so files beyond 2 GiB are read and written whole.

#include "collect/CmText.h"
#include "collect/FStream.h"

class FFileStream : public FStream {
    TARVEX_CLASS(FFileStream)

    // Open flags.
    static constexpr int readAccess = 1;
    static constexpr int writeAccess = 2;
    // Others may read (4) or write (8) the file meanwhile. Files on this system
    // are never locked against others, so these bits ask for nothing more.
    static constexpr int shareRead = 4;
    static constexpr int shareWrite = 8;
    // The file system clears a read-only file's protection and tries once more.
    static constexpr int retryWritable = 16;

    // The file system's error codes.
    static constexpr int errorNone = 0;
    static constexpr int errorUnexpected = -2000;
    static constexpr int errorDevice = -2001;
    static constexpr int errorNotFound = -2002;
    static constexpr int errorBadName = -2003;
    static constexpr int errorDiskFull = -2004;
    static constexpr int errorReadOnly = -2005;
    static constexpr int errorNotAllowed = -2006;

    static constexpr const char* noErrorText = "No error occurred.";
    static constexpr const char* systemErrorText = "An unexpected error occurred. The system's description is: ";

    // Not open yet.
    FFileStream() = default;
    FFileStream(const char* path, int openFlags) : path(path), openFlags(openFlags) {}
    FFileStream(const FFileStream&) = delete;
    FFileStream& operator=(const FFileStream&) = delete;
    // Closes the file when it is open.
    ~FFileStream() override;

    // An open file has a single owner: file streams are not copied.
    CmObject* clone() const override { return nullptr; }

    // Opens the file at the path with the open flags: create makes a new file or
    // empties an existing one, otherwise the file must exist. False records the
    // system's error. A folder is not a file.
    bool open(bool create);
    // Closes the file; false records the system's error (a write the system
    // could not complete can show only here).
    bool close();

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
    int getErrorCode() const { return errorCodeFor(lastError); }
    void getErrorText(CmText& text) const { errorTextFor(lastError, text); }

    const CmText& getPath() const { return path; }
    void setPath(const char* newPath) { path = newPath; }
    int getOpenFlags() const { return openFlags; }

    // A system error (errno) as one of the error codes, and as a text for the user.
    static int errorCodeFor(int systemError);
    static void errorTextFor(int systemError, CmText& text);

private:
    void recordError(int systemError);

    CmText path;
    int openFlags { 0 };
    int lastError { 0 };
    int handle { -1 };
};
