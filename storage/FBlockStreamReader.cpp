#include "storage/FBlockStreamReader.h"

#include "collect/FClass.h"

#include <algorithm>
#include <cstring>
#include <new>

TARVEX_DEFINE_CLASS(FBlockStreamReader, FStream, 0)

FBlockStreamReader::FBlockStreamReader(FStream* wrapped, int blockSize) : wrapped(wrapped), blockSize(blockSize) {
    if (wrapped == nullptr) return;
    wrapped->retain();
    swap = wrapped->swap;
    if (blockSize > 0) buffer.reset(new (std::nothrow) char[static_cast<std::size_t>(blockSize)]);
    position = std::max<std::int64_t>(wrapped->tell(), 0);
}

FBlockStreamReader::~FBlockStreamReader() {
    if (wrapped) wrapped->release();
}

// The wrapped stream always stands just after the buffered bytes.
int FBlockStreamReader::read(void* destination, int count) {
    if (wrapped == nullptr || destination == nullptr || count <= 0) return 0;
    auto* out = static_cast<char*>(destination);
    int copied = takeBuffered(out, count);
    if (copied < count) dropBuffer();
    while (count - copied >= blockSize || (!buffer && copied < count)) {
        const int got = wrapped->read(out + copied, buffer ? blockSize : count - copied);
        if (got <= 0) break;
        copied += got;
    }
    while (buffer && copied < count) {
        const int got = wrapped->read(buffer.get(), blockSize);
        if (got <= 0) break;
        unreadOffset = 0;
        unreadCount = got;
        copied += takeBuffered(out + copied, count - copied);
    }
    position += copied;
    return copied;
}

std::int64_t FBlockStreamReader::seek(std::int64_t offset, int mode) {
    if (wrapped == nullptr || (mode != fromStart && mode != fromCurrent)) return -1;
    const std::int64_t distance = mode == fromStart ? offset - position : offset;
    if (distance >= -unreadOffset && distance <= unreadCount) {
        unreadOffset += static_cast<int>(distance);
        unreadCount -= static_cast<int>(distance);
        position += distance;
        return position;
    }
    const std::int64_t target = position + distance;
    if (target < 0 || wrapped->seek(target, fromStart) != target) return -1;
    dropBuffer();
    position = target;
    return position;
}

void FBlockStreamReader::flush() {
    if (wrapped == nullptr) return;
    wrapped->flush();
    dropBuffer();
    position = std::max<std::int64_t>(wrapped->tell(), 0);
}

int FBlockStreamReader::takeBuffered(char* destination, int count) {
    const int piece = std::min(count, unreadCount);
    if (piece <= 0) return 0;
    std::memcpy(destination, buffer.get() + unreadOffset, static_cast<std::size_t>(piece));
    unreadOffset += piece;
    unreadCount -= piece;
    return piece;
}

void FBlockStreamReader::dropBuffer() {
    unreadOffset = 0;
    unreadCount = 0;
}
