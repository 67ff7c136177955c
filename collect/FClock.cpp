#include "collect/FClock.h"

#include <ctime>

std::int64_t readMonotonicNanoseconds() {
    timespec now {};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return 0;
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool readMicroseconds(std::int64_t* microseconds) {
    timespec now {};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return false;
    *microseconds = static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
    return true;
}
