#include "collect/FLightSemaphore.h"

#include <sched.h>

bool FLightSemaphore::signal(int n) {
    const int before = count.fetch_add(n, std::memory_order_acq_rel);
    if (before >= 0) return false;
    sleepers.release(1);
    return true;
}

bool FLightSemaphore::wait(int n) {
    const int before = count.fetch_sub(n, std::memory_order_acq_rel);
    if (before >= n) return false;
    sleepers.wait(-1);
    return true;
}

bool FLightSemaphore::add(int n) {
    return count.fetch_add(n, std::memory_order_acq_rel) < 0;
}

bool FLightSemaphore::spinWait(int n) {
    const int before = count.fetch_sub(n, std::memory_order_acq_rel);
    if (before >= n) return false;
    while (count.load(std::memory_order_acquire) < 0) sched_yield();
    return true;
}
