#pragma once

// A single-producer, single-consumer ring of float samples. The producer and the
// consumer may run on different threads without a lock; the storage is allocated once,
// by the ring or as one of an arena's rings.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>

namespace zsp {

class RingArena;

class FloatRing {
public:
    explicit FloatRing(std::int64_t capacity = 0);
    // The arena's ring index, with the arena's capacity; the ring keeps the arena.
    FloatRing(std::shared_ptr<RingArena> arena, int index);

    std::int64_t capacity() const { return size; }
    std::int64_t readable() const;
    std::int64_t writable() const;

    // Producer side: copies up to count samples in; answers how many fitted.
    std::int64_t write(const float* samples, std::int64_t count);
    // Producer side, for writing in place: where the next samples go, and in count how
    // many fit there before the storage wraps (0: full). commit publishes what was written.
    float* writeRun(std::int64_t& count);
    void commit(std::int64_t count);
    // Consumer side: copies up to count samples out; answers how many there were.
    std::int64_t read(float* samples, std::int64_t count);
    // Consumer side: copies exactly count samples out when the producer's index as last
    // read already covers them and they end before the storage wraps, as nearly every
    // block's run does; answers false, having changed nothing, otherwise. Written here so
    // that a channel's block reads its run without two calls and the clamps a short run needs.
    bool readWhole(float* samples, std::int64_t count) {
        const std::int64_t tail = readIndex.load(std::memory_order_relaxed);
        if (knownWrite - tail < count || size - readAt < count) return false;
        std::memcpy(samples, base + readAt, static_cast<std::size_t>(count) * sizeof(float));
        advanceReadAt(count);
        readIndex.store(tail + count, std::memory_order_release);
        return true;
    }
    // Consumer side: drops up to count samples.
    std::int64_t skip(std::int64_t count);
    // Consumer side: starts moving the next count readable samples into the caches, so
    // that reading them later does not wait for memory. Changes nothing.
    void prefetch(std::int64_t count) const;
    // Consumer side: what a read or prefetch takes first (where the samples are, the
    // consumer's index) starts on its way into the nearest cache.
    void prefetchState() const {
        __builtin_prefetch(&base, 0, 3);
        __builtin_prefetch(&readIndex, 0, 3);
    }

    // Consumer side while the producer waits for it: keeps only the first `keep`
    // readable samples.
    void truncate(std::int64_t keep);

private:
    // n is at most the readable samples, so at most the capacity.
    void advanceReadAt(std::int64_t n) {
        readAt += n;
        if (readAt >= size) readAt -= size;
    }
    // The write side as the consumer last read it: samples up to there are published, so
    // the consumer reads the producer's index again only when it wants more than that.
    std::int64_t publishedEnd(std::int64_t wanted) const;

    std::unique_ptr<float[]> storage;
    std::shared_ptr<RingArena> arena;
    float* base { nullptr };  // the samples, within storage
    std::int64_t size { 0 };
    // Each side's index on a cache line of its own, beside what that side alone keeps: a
    // line written by one side and read by the other moves between their processors at
    // every access, and the consumer's read would wait for it at every block.
    alignas(64) std::atomic<std::int64_t> readIndex { 0 };
    // readIndex within the storage, kept by the consumer alone: a 64-bit division per
    // read costs as much as copying a short block.
    std::int64_t readAt { 0 };
    mutable std::int64_t knownWrite { 0 };
    alignas(64) std::atomic<std::int64_t> writeIndex { 0 };
};

}  // namespace zsp
