#pragma once

// How the graph's threads wait for each other: a short spin on a counter, then a sleep on it
// (a futex) counted in a sleepers count, so that whoever moves the counter makes the wake's
// system call only when somebody sleeps. None of it allocates or takes a lock.

#include <atomic>
#include <chrono>
#include <cstdint>

namespace agraph {

inline std::int64_t nowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Spins while waiting() holds, until the clock passes `until` (read every few spins, as it
// costs more than a look): whether the wait ended.
template <class Waiting>
bool spinWhile(Waiting waiting, std::int64_t until) {
    constexpr int spinsPerClockRead { 64 };
    for (int spins = 1; waiting(); ++spins) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
        if (spins % spinsPerClockRead == 0 && nowNanoseconds() >= until) return !waiting();
    }
    return true;
}

// Sleeps while waiting(value of counter) holds. Counted before the last look: a change of
// the counter after it finds a sleeper to wake.
template <class T, class Waiting>
void sleepWhile(const std::atomic<T>& counter, std::atomic<int>& sleepers, Waiting waiting) {
    sleepers.fetch_add(1, std::memory_order_seq_cst);
    for (T value = counter.load(std::memory_order_seq_cst); waiting(value);
         value = counter.load(std::memory_order_seq_cst))
        counter.wait(value, std::memory_order_acquire);
    sleepers.fetch_sub(1, std::memory_order_relaxed);
}

// Called after the counter's sequentially consistent change.
template <class T>
void wakeSleepers(std::atomic<T>& counter, const std::atomic<int>& sleepers) {
    if (sleepers.load(std::memory_order_seq_cst) > 0) counter.notify_all();
}

}  // namespace agraph
