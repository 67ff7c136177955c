#pragma once

// Atomic changes of a plain 32-bit counter shared between threads. Each
// answers the value before the change. Every access to such a counter from
// more than one thread must go through these.

#include <atomic>
#include <cstdint>

inline std::int32_t atomicAdd(std::int32_t* counter, std::int32_t n) {
    return std::atomic_ref<std::int32_t>(*counter).fetch_add(n, std::memory_order_acq_rel);
}

inline std::int32_t atomicIncrement(std::int32_t* counter) {
    return atomicAdd(counter, 1);
}

inline std::int32_t atomicDecrement(std::int32_t* counter) {
    return atomicAdd(counter, -1);
}
