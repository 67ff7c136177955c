#include "zspdll/StripWorkers.h"

#include "zspdll/RealtimeScope.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <system_error>

namespace zsp {

namespace {

// A share waits for the audio thread's block; where the system allows, it runs as the audio
// thread does, ahead of the program's other threads.
void raisePriority() {
    sched_param param {};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO);
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
}

// After this many checks the waiting audio thread lets another thread run in between.
constexpr int spinsBeforeYield { 4096 };

inline void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

bool StripWorkers::start(int count) {
    stop();
    stopping.store(false, std::memory_order_relaxed);
    count = std::clamp(count, 0, mostThreads);
    // A thread starts from the count as it is now, so that a job or a stop handed out
    // before it first waits is not missed.
    const std::uint32_t now = generation.load(std::memory_order_acquire);
    for (int share = 1; share <= count; ++share) {
        try {
            threads.emplace_back(&StripWorkers::loop, this, share, now);
        } catch (const std::system_error&) {
            break;
        }
    }
    return running();
}

void StripWorkers::stop() {
    if (threads.empty()) return;
    stopping.store(true, std::memory_order_release);
    generation.fetch_add(1, std::memory_order_release);
    generation.notify_all();
    for (std::thread& thread : threads) thread.join();
    threads.clear();
}

void StripWorkers::run(Job newJob, void* newContext) {
    const int count = shares();
    if (count == 1) return newJob(newContext, 0, 1);
    job = newJob;
    context = newContext;
    jobShares = count;
    remaining.store(count - 1, std::memory_order_relaxed);
    generation.fetch_add(1, std::memory_order_release);
    generation.notify_all();
    newJob(newContext, 0, count);
    for (int spins = 0; remaining.load(std::memory_order_acquire) != 0; ++spins) {
        if (spins < spinsBeforeYield)
            pause();
        else
            sched_yield();
    }
}

void StripWorkers::loop(int share, std::uint32_t seen) {
    raisePriority();
    for (;;) {
        generation.wait(seen, std::memory_order_acquire);
        seen = generation.load(std::memory_order_acquire);
        if (stopping.load(std::memory_order_acquire)) return;
        {
            RealtimeScope realtime;
            job(context, share, jobShares);
        }
        remaining.fetch_sub(1, std::memory_order_release);
    }
}

}  // namespace zsp
