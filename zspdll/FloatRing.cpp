#include "zspdll/FloatRing.h"

#include "zspdll/CacheLines.h"
#include "zspdll/RingArena.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace zsp {

// The samples start on a cache line (a large allocation starts 16 bytes past a page):
// the blocks read and decoded at whole-line positions then touch no more lines than they fill.
FloatRing::FloatRing(std::int64_t capacity)
    : storage(capacity > 0 ? std::make_unique<float[]>(capacity + cacheLineFloats) : nullptr),
      size(std::max<std::int64_t>(capacity, 0)) {
    if (storage != nullptr) base = alignedToCacheLine(storage.get());
}

FloatRing::FloatRing(std::shared_ptr<RingArena> from, int index)
    : arena(std::move(from)), size(arena != nullptr ? arena->capacity() : 0) {
    if (arena != nullptr && size > 0) base = arena->ring(index);
}

std::int64_t FloatRing::readable() const {
    return writeIndex.load(std::memory_order_acquire) - readIndex.load(std::memory_order_acquire);
}

std::int64_t FloatRing::writable() const {
    return size - readable();
}

std::int64_t FloatRing::write(const float* samples, std::int64_t count) {
    const std::int64_t head = writeIndex.load(std::memory_order_relaxed);
    const std::int64_t tail = readIndex.load(std::memory_order_acquire);
    const std::int64_t n = std::min(count, size - (head - tail));
    if (n <= 0) return 0;
    const std::int64_t at = head % size;
    const std::int64_t first = std::min(n, size - at);
    std::memcpy(base + at, samples, first * sizeof(float));
    // Most runs end before the storage wraps: an empty copy still costs a call into the
    // C library, for each channel and block.
    if (n > first) std::memcpy(base, samples + first, (n - first) * sizeof(float));
    writeIndex.store(head + n, std::memory_order_release);
    return n;
}

float* FloatRing::writeRun(std::int64_t& count) {
    const std::int64_t head = writeIndex.load(std::memory_order_relaxed);
    const std::int64_t tail = readIndex.load(std::memory_order_acquire);
    const std::int64_t at = size > 0 ? head % size : 0;
    count = std::min(size - (head - tail), size - at);
    return base + at;
}

void FloatRing::commit(std::int64_t count) {
    writeIndex.store(writeIndex.load(std::memory_order_relaxed) + count, std::memory_order_release);
}

std::int64_t FloatRing::publishedEnd(std::int64_t wanted) const {
    if (knownWrite < wanted) knownWrite = writeIndex.load(std::memory_order_acquire);
    return knownWrite;
}

std::int64_t FloatRing::read(float* samples, std::int64_t count) {
    const std::int64_t tail = readIndex.load(std::memory_order_relaxed);
    const std::int64_t head = publishedEnd(tail + count);
    const std::int64_t n = std::min(count, head - tail);
    if (n <= 0) return 0;
    const std::int64_t at = readAt;
    const std::int64_t first = std::min(n, size - at);
    std::memcpy(samples, base + at, first * sizeof(float));
    // As in write: the copy after the wrap only when the run crosses it.
    if (n > first) std::memcpy(samples + first, base, (n - first) * sizeof(float));
    advanceReadAt(n);
    readIndex.store(tail + n, std::memory_order_release);
    return n;
}

std::int64_t FloatRing::skip(std::int64_t count) {
    const std::int64_t tail = readIndex.load(std::memory_order_relaxed);
    const std::int64_t head = publishedEnd(tail + count);
    const std::int64_t n = std::min(count, head - tail);
    if (n <= 0) return 0;
    advanceReadAt(n);
    readIndex.store(tail + n, std::memory_order_release);
    return n;
}

void FloatRing::prefetch(std::int64_t count) const {
    constexpr auto lineFloats = static_cast<std::int64_t>(cacheLineFloats);
    const std::int64_t tail = readIndex.load(std::memory_order_relaxed);
    const std::int64_t n = std::min(count, publishedEnd(tail + count) - tail);
    if (n <= 0) return;
    const std::int64_t at = readAt;
    const std::int64_t first = std::min(n, size - at);
    const float* run = base + at;
    for (std::int64_t i = 0; i < first; i += lineFloats) __builtin_prefetch(run + i, 0, 3);
    __builtin_prefetch(run + first - 1, 0, 3);
    for (std::int64_t i = 0; i < n - first; i += lineFloats) __builtin_prefetch(base + i, 0, 3);
    if (n > first) __builtin_prefetch(base + (n - first) - 1, 0, 3);
}

void FloatRing::truncate(std::int64_t keep) {
    const std::int64_t tail = readIndex.load(std::memory_order_relaxed);
    const std::int64_t head = writeIndex.load(std::memory_order_acquire);
    knownWrite = tail + std::clamp<std::int64_t>(keep, 0, head - tail);
    writeIndex.store(knownWrite, std::memory_order_release);
}

}  // namespace zsp
