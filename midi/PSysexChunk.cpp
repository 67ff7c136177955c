#include "midi/PSysexChunk.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

#include <algorithm>
#include <cstring>
#include <vector>

TARVEX_DEFINE_CLASS(PSysexChunk, FThreadShared, 0)

PSysexChunk::PSysexChunk(const PSysexChunk& other) : FThreadShared(other), bytes(other.bytes), next(other.next) {
}

bool PSysexChunk::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    const std::int32_t total = getLength();
    if (!stream->writeInt32(total) || !stream->writeInt32(total)) return false;
    for (const PSysexChunk* chunk = this; chunk; chunk = chunk->next) {
        if (chunk->getOwnLength() > 0 && !stream->writeBytes(chunk->getBytes(), chunk->getOwnLength())) return false;
    }
    return archive->getError() == 0;
}

bool PSysexChunk::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::int32_t total = 0;
    std::int32_t repeated = 0;
    if (!stream->readInt32(total) || !stream->readInt32(repeated)) return false;
    const std::int64_t available = stream->remaining();
    if (total < 0 || available < 0 || total > available) return false;
    if (!sizeTo(total)) return false;
    if (total > 0 && !stream->readBytes(bytes.getData(), total)) return false;
    next = nullptr;
    return archive->getError() == 0;
}

int PSysexChunk::getLength() const {
    int total = 0;
    for (const PSysexChunk* chunk = this; chunk; chunk = chunk->next) total += chunk->getOwnLength();
    return total;
}

std::uint8_t PSysexChunk::byteAt(int index) const {
    if (index < 0) return 0;
    for (const PSysexChunk* chunk = this; chunk; chunk = chunk->next) {
        if (index < chunk->getOwnLength()) return chunk->getBytes()[index];
        index -= chunk->getOwnLength();
    }
    return 0;
}

bool PSysexChunk::sizeTo(int count) {
    const auto wanted = static_cast<std::uint32_t>(count);
    if (bytes.getSize() < wanted && bytes.resize(wanted) < wanted) return false;
    return bytes.setLength(wanted);
}

PSysexChunk* PSysexChunk::last() {
    PSysexChunk* chunk = this;
    while (chunk->next) chunk = chunk->next;
    return chunk;
}

bool PSysexChunk::appendByte(std::uint8_t byte) {
    return last()->bytes.appendByte(byte);
}

bool PSysexChunk::appendBytes(const std::uint8_t* source, int count) {
    if (count <= 0) return true;
    return last()->bytes.appendBytes(source, static_cast<std::uint32_t>(count));
}

bool PSysexChunk::setBytes(const std::uint8_t* source, int count) {
    if (!sizeTo(count > 0 ? count : 0)) return false;
    if (count <= 0) return true;
    std::memcpy(bytes.getData(), source, static_cast<std::size_t>(count));
    return true;
}

int PSysexChunk::copyTo(std::uint8_t* destination, int capacity) const {
    int copied = 0;
    for (const PSysexChunk* chunk = this; chunk && copied < capacity; chunk = chunk->next) {
        const int part = std::min(chunk->getOwnLength(), capacity - copied);
        if (part > 0) std::memcpy(destination + copied, chunk->getBytes(), static_cast<std::size_t>(part));
        copied += part;
    }
    return copied;
}
