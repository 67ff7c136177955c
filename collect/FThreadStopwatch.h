#pragma once

// Measures the wall-clock and processor time of the thread that made it,
// from its last restart; used only on that thread.

#include "collect/CmText.h"

#include <cstdint>
#include <pthread.h>

class FThreadStopwatch {
public:
    explicit FThreadStopwatch(const char* name);

    void restart();
    // Microseconds of the monotonic clock since the restart.
    std::int64_t elapsed() const;
    // Microseconds the thread ran, in user and kernel mode together, since the restart.
    std::int64_t cpuTime() const;
    // Microseconds the thread ran in user mode since the restart.
    std::int64_t userTime() const;

    const CmText& getName() const { return name; }

private:
    // The thread's user and kernel times now, in microseconds.
    static void readThreadTimes(std::int64_t* user, std::int64_t* kernel);

    CmText name;
    pthread_t thread {};
    std::int64_t userStart { 0 };
    std::int64_t kernelStart { 0 };
    std::int64_t clockStart { 0 };
};
