#pragma once

// The timer thread's tick and times in seconds, shared by the transport tests.

#include "transport/TTime.h"
#include "transport/TTimer.h"

#include <cstdint>

// One period of the timer thread: the step by which the tests move a fake clock.
inline constexpr std::int64_t tick = TTimer::tickNanoseconds;

inline TTime seconds(double value) {
    return TTime(TTimeDomain::secondsDomain, value);
}
