#include "storage/FFileStream.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/UProgressTarget.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TARVEX_DEFINE_CLASS(FFileStream, FStream, 0)

namespace {

constexpr char carriageReturn = '\r';
constexpr char lineFeed = '\n';

int accessModeFor(int openFlags) {
    switch (openFlags & (FFileStream::readAccess | FFileStream::writeAccess)) {
    case FFileStream::readAccess: return O_RDONLY;
    case FFileStream::writeAccess: return O_WRONLY;
    case FFileStream::readAccess | FFileStream::writeAccess: return O_RDWR;
    default: return O_PATH;  // no access: the file's attributes only
    }
}

int whenceFor(int mode) {
    switch (mode) {
    case FStream::fromStart: return SEEK_SET;
    case FStream::fromCurrent: return SEEK_CUR;
    case FStream::fromEnd: return SEEK_END;
    default: return -1;
    }
}

int creationFlagsFor(int disposition) {
    switch (disposition) {
    case FFileStream::createAlways: return O_CREAT | O_TRUNC;
    case FFileStream::createNew: return O_CREAT | O_EXCL;
    default: return 0;
    }
}

// Why the open handle is not to be used (0: it is): a folder, or what is to be read is no
// regular file.
int refusalFor(int handle, int openFlags) {
    struct stat status { };
    if (fstat(handle, &status) != 0) return errno;
    if (S_ISDIR(status.st_mode)) return EISDIR;
    if ((openFlags & FFileStream::readAccess) != 0 && !S_ISREG(status.st_mode)) return FFileStream::notRegularError;
    return 0;
}

// Reads and writes wait for their bytes as they always did. A handle without access
// (O_PATH) has no status flags to change.
int blockAgain(int handle, int openFlags) {
    if ((openFlags & (FFileStream::readAccess | FFileStream::writeAccess)) == 0) return 0;
    const int flags = fcntl(handle, F_GETFL);
    return flags >= 0 && fcntl(handle, F_SETFL, flags & ~O_NONBLOCK) == 0 ? 0 : errno;
}

}  // namespace

FFileStream::FFileStream(FNPath* path, int openFlags) : openFlags(openFlags) {
    setPath(path);
}

FFileStream::~FFileStream() {
    close();
    setPath(nullptr);
}

void FFileStream::setPath(FNPath* newPath) {
    if (newPath != nullptr) newPath->retain();
    if (path != nullptr) path->release();
    path = newPath;
}

bool FFileStream::open(int disposition) {
    if (isOpen()) close();
    if (path == nullptr) {
        recordError(ENOENT);
        return false;
    }
    char fullPath[FNPath::fullPathCapacity];
    path->copyFullPath(fullPath);
    if (fullPath[0] == '\0') {
        recordError(path->getNameText().isEmpty() ? ENOENT : ENAMETOOLONG);
        return false;
    }
    // Without O_NONBLOCK opening a fifo waits for its other end; what is opened is checked
    // on the open handle, so a file swapped for a pipe after a look at it cannot hold us.
    const int flags = accessModeFor(openFlags) | creationFlagsFor(disposition) | O_CLOEXEC;
    do handle = ::open(fullPath, flags | O_NONBLOCK, 0666);
    while (handle < 0 && errno == EINTR);
    // The system answers so only for a regular file another program holds a lease on (a
    // file server does): that open waits for the lease to go, as every open did.
    if (handle < 0 && errno == EWOULDBLOCK) {
        do handle = ::open(fullPath, flags, 0666);
        while (handle < 0 && errno == EINTR);
    }
    if (handle < 0) {
        recordError(errno);
        return false;
    }
    int error = refusalFor(handle, openFlags);
    if (error == 0) error = blockAgain(handle, openFlags);
    if (error == 0) return true;
    ::close(handle);
    handle = -1;
    recordError(error);
    return false;
}

bool FFileStream::close() {
    if (!isOpen()) return true;
    const int result = ::close(handle);
    handle = -1;
    if (result != 0 && errno != EINTR) {
        recordError(errno);
        return false;
    }
    return true;
}

bool FFileStream::sync() {
    if (!isOpen()) return false;
    if (fsync(handle) != 0) {
        recordError(errno);
        return false;
    }
    return true;
}

// The dialog counts in int32 steps; the position beyond them shows as full.
void FFileStream::reportPosition(std::int64_t position) {
    if (progress != nullptr) progress->setValue(position > INT_MAX ? INT_MAX : static_cast<int>(position));
}

// The system may move fewer bytes than asked for at once; the transfer goes on
// until all are moved, the file ends or the system fails.
int FFileStream::read(void* destination, int count) {
    if (count <= 0) return 0;
    if (progress != nullptr) reportPosition(static_cast<std::int64_t>(progress->getValue()) + count);
    int done = 0;
    while (done < count) {
        const ssize_t got =
            ::read(handle, static_cast<char*>(destination) + done, static_cast<std::size_t>(count - done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) recordError(errno);
        if (got <= 0) break;
        done += static_cast<int>(got);
    }
    return done;
}

int FFileStream::write(const void* source, int count) {
    if (count <= 0) return 0;
    if (progress != nullptr) reportPosition(static_cast<std::int64_t>(progress->getValue()) + count);
    int done = 0;
    while (done < count) {
        const ssize_t put =
            ::write(handle, static_cast<const char*>(source) + done, static_cast<std::size_t>(count - done));
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) recordError(errno);
        if (put <= 0) break;
        done += static_cast<int>(put);
    }
    return done;
}

std::int64_t FFileStream::seek(std::int64_t offset, int mode) {
    const int whence = whenceFor(mode);
    if (whence < 0) return -1;
    if (progress != nullptr && mode == fromStart) reportPosition(offset);
    if (progress != nullptr && mode == fromCurrent) reportPosition(progress->getValue() + offset);
    const off_t position = lseek(handle, offset, whence);
    if (position < 0) recordError(errno);
    return position;
}

std::int64_t FFileStream::tell() {
    const off_t position = lseek(handle, 0, SEEK_CUR);
    if (position < 0) recordError(errno);
    return position;
}

std::int64_t FFileStream::getSize() {
    struct stat status { };
    if (fstat(handle, &status) != 0) {
        recordError(errno);
        return -1;
    }
    return status.st_size;
}

int FFileStream::readLine(char* buffer, int capacity) {
    if (buffer == nullptr || capacity <= 0) return 0;
    int length = 0;
    char character = 0;
    while (read(&character, 1) == 1) {
        const bool lineEnd = character == carriageReturn || character == lineFeed;
        if (lineEnd && length == 0) continue;
        if (lineEnd) break;
        buffer[length++] = character;
        if (length == capacity) {
            buffer[capacity - 1] = '\0';
            return capacity - 1;
        }
    }
    buffer[length] = '\0';
    return length;
}

int FFileStream::writeChars(const CmText& text) {
    return write(text.getChars(), text.getLength());
}

bool FFileStream::atEnd() {
    const std::int64_t position = tell();
    const std::int64_t size = getSize();
    return position < 0 || size < 0 || position >= size;
}

bool FFileStream::setLength(std::int64_t size) {
    if (size < 0) return false;
    if (ftruncate(handle, size) != 0) {
        recordError(errno);
        return false;
    }
    return true;
}

void FFileStream::recordError(int systemError) {
    if (lastError == 0) lastError = systemError;
}

int FFileStream::getErrorCode() const {
    return FNFileSystem::errorCodeFor(lastError);
}

void FFileStream::getErrorText(CmText& text) const {
    FNFileSystem::errorTextFor(lastError, text);
}
