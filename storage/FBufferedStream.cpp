#include "storage/FBufferedStream.h"

#include "collect/FClass.h"
#include "collect/UProgressDialogClient.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

TARVEX_DEFINE_CLASS(FBufferedStream, FStream, 0)

FBufferedStream::FBufferedStream(FStream* wrapped, int blockSize, bool writable)
    : wrapped(wrapped), blockSize(blockSize), writable(writable) {
    if (wrapped == nullptr) return;
    wrapped->retain();
    swap = wrapped->swap;
    if (blockSize > 0) block.reset(new (std::nothrow) char[static_cast<std::size_t>(blockSize)]);
    position = std::max<std::int64_t>(wrapped->tell(), 0);
    if (blockSize > 0) blockIndex = position / blockSize;
}

FBufferedStream::~FBufferedStream() {
    if (wrapped) wrapped->release();
}

int FBufferedStream::read(void* destination, int count) {
    if (wrapped == nullptr || destination == nullptr || count <= 0) return 0;
    if (writable || count > blockSize || !block) {
        if (writable) flush();
        return readDirect(destination, count);
    }
    int copied = 0;
    while (copied < count) {
        if (usedLength == 0 && !fillBlock()) return copied;
        const int offset = offsetInBlock();
        if (offset >= usedLength) return copied;
        const int piece = std::min(usedLength - offset, count - copied);
        std::memcpy(static_cast<char*>(destination) + copied, block.get() + offset, static_cast<std::size_t>(piece));
        copied += piece;
        seek(position + piece, fromStart);
    }
    return count;
}

// The pending bytes of a block are one run from the dirty start to the used
// length: a write that would leave a gap in that run first writes the run
// back, so bytes never written through this stream never reach the file.
int FBufferedStream::write(const void* source, int count) {
    if (wrapped == nullptr || !writable || source == nullptr || count <= 0) return 0;
    if (count > blockSize || !block) {
        flush();
        return writeDirect(source, count);
    }
    int written = 0;
    while (written < count) {
        const int offset = offsetInBlock();
        const int piece = std::min(blockSize - offset, count - written);
        if (dirty && (offset > usedLength || offset + piece < dirtyStart)) flush();
        if (!dirty || offset < dirtyStart) dirtyStart = offset;
        std::memcpy(block.get() + offset, static_cast<const char*>(source) + written, static_cast<std::size_t>(piece));
        dirty = true;
        usedLength = std::max(usedLength, offset + piece);
        written += piece;
        seek(position + piece, fromStart);
    }
    return count;
}

std::int64_t FBufferedStream::seek(std::int64_t offset, int mode) {
    std::int64_t target = position;
    if (mode == fromStart)
        target = offset;
    else if (mode == fromCurrent)
        target = position + offset;
    if (target < 0) return -1;
    if (progress != nullptr) progress->setValue(target > INT_MAX ? INT_MAX : static_cast<int>(target));
    if (blockSize > 0 && target / blockSize != blockIndex) {
        if (writable)
            flush();
        else
            dropBlock();
        blockIndex = target / blockSize;
    }
    position = target;
    return position;
}

void FBufferedStream::flush() {
    if (!writable || !dirty || wrapped == nullptr) return;
    if (dirtyStart < usedLength) {
        wrapped->seek(blockStart() + dirtyStart, fromStart);
        wrapped->write(block.get() + dirtyStart, usedLength - dirtyStart);
    }
    dirty = false;
    dirtyStart = 0;
    dropBlock();
    wrapped->seek(position, fromStart);
}

// Pending bytes may reach beyond the wrapped stream's end.
std::int64_t FBufferedStream::getSize() {
    if (wrapped == nullptr) return 0;
    const std::int64_t wrappedSize = wrapped->getSize();
    if (wrappedSize < 0) return -1;
    return dirty ? std::max(wrappedSize, blockStart() + usedLength) : wrappedSize;
}

int FBufferedStream::readDirect(void* destination, int count) {
    wrapped->seek(position, fromStart);
    const int got = wrapped->read(destination, count);
    if (got > 0) seek(position + got, fromStart);
    return got;
}

int FBufferedStream::writeDirect(const void* source, int count) {
    wrapped->seek(position, fromStart);
    const int put = wrapped->write(source, count);
    if (put > 0) seek(position + put, fromStart);
    return put;
}

bool FBufferedStream::fillBlock() {
    wrapped->seek(blockStart(), fromStart);
    usedLength = std::max(wrapped->read(block.get(), blockSize), 0);
    return usedLength > 0;
}

void FBufferedStream::dropBlock() {
    usedLength = 0;
}
