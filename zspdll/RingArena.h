#pragma once

// One block of memory for the streaming rings of many channels. Each block the audio
// thread renders reads a few hundred bytes from every channel's ring, long after the
// streaming thread wrote them, so each read misses the caches; on small pages each also
// misses the address translation caches, one page per ring. The arena asks for large
// (2 MB) pages, which one translation entry covers for several rings, and falls back to
// small pages where the system gives none. The rings start a few cache lines apart
// beyond their size, so that rings read at the same position fall into different cache
// sets instead of all into the same few.

#include <cstddef>
#include <cstdint>

namespace zsp {

class RingArena {
public:
    static constexpr std::size_t largePageBytes { std::size_t { 2 } << 20 };

    // Room for rings rings of capacity samples each, zeroed. Throws std::bad_alloc when
    // the system has not the memory.
    RingArena(int rings, std::int64_t capacity);
    ~RingArena();
    RingArena(const RingArena&) = delete;
    RingArena& operator=(const RingArena&) = delete;

    // Where ring index's samples start (on a cache line).
    float* ring(int index) const { return first + static_cast<std::ptrdiff_t>(index) * strideFloats; }
    int rings() const { return count; }
    std::int64_t capacity() const { return ringCapacity; }
    // Whether the system backs the arena with large pages (as far as it tells).
    bool onLargePages() const { return large; }

    // The distance from one ring's start to the next, in samples: the capacity rounded up
    // to whole cache lines and an odd number of lines more.
    static std::int64_t strideOf(std::int64_t capacity);

private:
    void* region { nullptr };
    std::size_t regionBytes { 0 };
    float* first { nullptr };
    std::int64_t strideFloats { 0 };
    std::int64_t ringCapacity { 0 };
    int count { 0 };
    bool large { false };
};

}  // namespace zsp
