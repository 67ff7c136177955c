#include "collect/FMemoryStream.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

TARVEX_DEFINE_CLASS(FMemoryStream, FStream, 0)

FMemoryStream::FMemoryStream(void* buffer, int size)
    : data(static_cast<char*>(buffer)), capacity(buffer ? std::max(size, 0) : 0), growable(false), length(capacity) {
}

FMemoryStream::FMemoryStream(const FMemoryStream& other) : FStream(other) {
    if (other.length > 0 && other.data != nullptr && reserve(other.length)) {
        std::memcpy(data, other.data, static_cast<std::size_t>(other.length));
        length = other.length;
    }
    position = other.position;
}

FMemoryStream::~FMemoryStream() {
    freeBlock();
}

CmObject* FMemoryStream::clone() const {
    return new FMemoryStream(*this);
}

void FMemoryStream::freeBlock() {
    if (growable) std::free(data);
    data = nullptr;
    capacity = 0;
}

int FMemoryStream::read(void* destination, int count) {
    if (data == nullptr || destination == nullptr || count <= 0 || position < 0) return 0;
    const std::int64_t available = length - position;
    if (available <= 0) {
        position = length;
        return 0;
    }
    const int n = static_cast<int>(std::min<std::int64_t>(count, available));
    std::memcpy(destination, data + position, static_cast<std::size_t>(n));
    position += n;
    return n;
}

// A stream on a given buffer stops at the buffer's end instead of writing past it.
int FMemoryStream::write(const void* source, int count) {
    if (source == nullptr || count <= 0 || position < 0 || position > INT32_MAX - count) return 0;
    std::int64_t end = position + count;
    if (end > capacity) {
        if (growable) {
            if (!reserve(static_cast<int>(end))) return 0;
        } else {
            end = capacity;
        }
    }
    if (data == nullptr || end <= position) return 0;
    const int n = static_cast<int>(end - position);
    std::memcpy(data + position, source, static_cast<std::size_t>(n));
    position = end;
    length = std::max(length, static_cast<int>(end));
    return n;
}

std::int64_t FMemoryStream::seek(std::int64_t offset, int mode) {
    switch (mode) {
    case fromStart: position = offset; break;
    case fromCurrent: position += offset; break;
    case fromEnd: position = length + std::min<std::int64_t>(offset, 0); break;
    default: break;
    }
    return position;
}

// Every byte of the block up to its capacity is initialised (new bytes are
// zeroed), so a gap left by seeking past the length reads as zeros and never
// carries old heap contents into a file.
bool FMemoryStream::reserve(int count) {
    if (!growable) return count <= capacity;
    if (count <= 0) {
        freeBlock();
        length = 0;
        position = 0;
        return true;
    }
    std::int64_t newCapacity = std::max(capacity, growthStep);
    while (newCapacity < count) newCapacity += growthStep;
    if (newCapacity > INT32_MAX) return false;
    if (newCapacity == capacity) return true;
    auto* grown = static_cast<char*>(std::realloc(data, static_cast<std::size_t>(newCapacity)));
    if (grown == nullptr) return false;
    std::memset(grown + capacity, 0, static_cast<std::size_t>(newCapacity - capacity));
    data = grown;
    capacity = static_cast<int>(newCapacity);
    return true;
}

bool FMemoryStream::shrinkToLength() {
    if (!growable) {
        capacity = length;
        return true;
    }
    if (length == 0) {
        freeBlock();
        return true;
    }
    if (auto* shrunk = static_cast<char*>(std::realloc(data, static_cast<std::size_t>(length)))) data = shrunk;
    capacity = length;
    return true;
}

bool FMemoryStream::truncateAtPosition() {
    length = static_cast<int>(std::clamp<std::int64_t>(position, 0, length));
    return shrinkToLength();
}

void* FMemoryStream::detachHandle() {
    if (!growable) return nullptr;
    void* block = data;
    data = nullptr;
    capacity = 0;
    return block;
}

// The stored count is checked against what the archive's stream still holds
// before the block grows, so a damaged count cannot ask for a huge block.
bool FMemoryStream::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::int32_t count = 0;
    if (!stream->readInt32(count) || count < 0) return false;
    if (count == 0) return true;
    const std::int64_t available = stream->remaining();
    if (available < 0 || count > available) return false;
    if (!reserve(count) || capacity < count) return false;
    length = 0;
    rewind();
    const bool copied = copyFrom(stream, count);
    rewind();
    return copied;
}

bool FMemoryStream::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    const int count = data ? length : 0;
    return stream->writeInt32(count) && stream->writeBytes(data, count);
}
