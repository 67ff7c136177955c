#pragma once

// A counting semaphore that enters the kernel only when a thread must wait:
// the count changes atomically, and a negative count is that many waiters.

#include "collect/FSemaphore.h"

#include <atomic>

class FLightSemaphore {
public:
    FLightSemaphore() = default;
    FLightSemaphore(const FLightSemaphore&) = delete;
    FLightSemaphore& operator=(const FLightSemaphore&) = delete;

    // Adds n; true when a waiter was woken.
    bool signal(int n = 1);
    // Takes n; false when they were there at once, true after waiting for them.
    bool wait(int n = 1);
    // Adds n without waking anyone; true when someone was waiting.
    bool add(int n = 1);
    // Like wait, but spins instead of sleeping; for waits known to be very short.
    bool spinWait(int n = 1);

    int getCount() const { return count.load(std::memory_order_acquire); }

private:
    std::atomic<int> count { 0 };
    FSemaphore sleepers;
};
