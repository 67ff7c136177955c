#include "zspdll/RingArena.h"

#include "zspdll/CacheLines.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace zsp {

namespace {

// Nine lines: an odd number spreads rings read at equal positions over every cache set,
// and more than a 128-frame block's eight keeps neighbouring rings' blocks apart.
constexpr std::int64_t staggerLines = 9;

std::size_t roundedUp(std::size_t bytes, std::size_t unit) {
    return (bytes + unit - 1) / unit * unit;
}

}  // namespace

std::int64_t RingArena::strideOf(std::int64_t capacity) {
    const auto line = static_cast<std::int64_t>(cacheLineFloats);
    return (std::max<std::int64_t>(capacity, 0) + line - 1) / line * line + staggerLines * line;
}

RingArena::RingArena(int rings, std::int64_t capacity)
    : strideFloats(strideOf(capacity)), ringCapacity(std::max<std::int64_t>(capacity, 0)), count(std::max(rings, 0)) {
    const std::size_t wanted = std::max<std::size_t>(
        static_cast<std::size_t>(count) * static_cast<std::size_t>(strideFloats) * sizeof(float), cacheLineBytes);
    const std::size_t bytes = roundedUp(wanted, largePageBytes);
#ifdef MAP_HUGETLB
    // Pages set aside by the administrator, where there are any.
    region = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_HUGETLB, -1, 0);
    if (region != MAP_FAILED) {
        regionBytes = bytes;
        large = true;
    } else {
        region = nullptr;
    }
#endif
    if (region == nullptr) {
        // Otherwise a range on a large page boundary, which the kernel backs with large
        // pages as it faults them in when it is asked to; what lies past the range is given back.
        const std::size_t reserved = bytes + largePageBytes;
        void* got = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (got == MAP_FAILED) throw std::bad_alloc();
        const auto start = reinterpret_cast<std::uintptr_t>(got);
        const std::uintptr_t aligned = roundedUp(start, largePageBytes);
        if (aligned > start) munmap(got, aligned - start);
        if (const std::uintptr_t end = start + reserved, used = aligned + bytes; end > used)
            munmap(reinterpret_cast<void*>(used), end - used);
        region = reinterpret_cast<void*>(aligned);
        regionBytes = bytes;
#ifdef MADV_HUGEPAGE
        large = madvise(region, regionBytes, MADV_HUGEPAGE) == 0;
#endif
    }
    first = static_cast<float*>(region);
    // Every page faulted in here, as the rings' owners expect from an allocation: never
    // later on the thread that first writes or reads a ring.
    std::memset(region, 0, regionBytes);
}

RingArena::~RingArena() {
    if (region != nullptr) munmap(region, regionBytes);
}

}  // namespace zsp
