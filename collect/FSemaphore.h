#pragma once

// A counting semaphore owned by no thread.

#include "collect/FMonitor.h"

class FSemaphore {
public:
    explicit FSemaphore(int initialCount = 0);
    FSemaphore(const FSemaphore&) = delete;
    FSemaphore& operator=(const FSemaphore&) = delete;

    // True only when a count was taken; a negative time waits without limit, 0 only tries.
    bool wait(int milliseconds = -1);
    // Adds counts; false (nothing added) for a count below 1 or one that would
    // pass the largest count.
    bool release(int count = 1);

    static constexpr int maximumCount = 2147483647;

private:
    FMonitor monitor;
    int count { 0 };
};
