#include "zspdll/EngineClock.h"

#include <time.h>

namespace zsp::EngineClock {

double nowNanoseconds() {
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

}  // namespace zsp::EngineClock
