#include "collect/FReadStream.h"

#include "collect/FClass.h"

#include <algorithm>
#include <cstring>

TARVEX_DEFINE_CLASS(FReadStream, FStream, 0)

FReadStream::FReadStream(FStream* source, std::int32_t limit) : source(source), limit(source ? std::max(limit, 0) : 0) {
    if (source == nullptr) return;
    source->retain();
    swap = source->swap;
}

FReadStream::~FReadStream() {
    if (source == nullptr) return;
    char discarded[skipChunkSize];
    while (position < limit) {
        const int chunk = std::min(skipChunkSize, limit - position);
        const int got = source->read(discarded, chunk);
        position += chunk;
        if (got != chunk) break;  // the source ended early: nothing more to consume
    }
    source->release();
}

int FReadStream::read(void* destination, int count) {
    if (count <= 0) return 0;
    if (static_cast<std::int64_t>(position) + count <= limit) {
        position += count;
        return source->read(destination, count);
    }
    std::memset(destination, 0, static_cast<std::size_t>(count));
    const int available = left();
    if (available > 0) source->read(destination, available);
    position = limit;
    return count;
}

std::int64_t FReadStream::seek(std::int64_t offset, int mode) {
    return source ? source->seek(offset, mode) : -1;
}

std::int64_t FReadStream::tell() {
    return source ? source->tell() : -1;
}

void FReadStream::rewind() {
    if (source) source->rewind();
}

std::int64_t FReadStream::getSize() {
    const std::int64_t at = tell();
    return at < 0 ? -1 : at + left();
}

void FReadStream::advance(std::int32_t count) {
    if (count > 0)
        position =
            static_cast<std::int32_t>(std::min<std::int64_t>(static_cast<std::int64_t>(position) + count, limit));
}
