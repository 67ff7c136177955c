#pragma once

// Where a run of samples starts decides how many cache lines the kernels touch: a vector
// that straddles two lines costs two accesses for one, and a large allocation's start
// sits 16 bytes past a page.

#include <cstddef>
#include <cstdint>

namespace zsp {

inline constexpr std::size_t cacheLineBytes { 64 };
inline constexpr std::size_t cacheLineFloats { cacheLineBytes / sizeof(float) };

// The first float of storage that starts a cache line; storage needs cacheLineFloats
// floats to spare.
inline float* alignedToCacheLine(float* storage) {
    const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(storage) % cacheLineBytes;
    return storage + (cacheLineBytes - misalignment) % cacheLineBytes / sizeof(float);
}

}  // namespace zsp
