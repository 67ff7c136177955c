#pragma once

// Times in seconds on the default time domain, shared by the time editing tests.

#include "transport/TTime.h"

// A time or a length of the given seconds.
inline TTime seconds(double value) {
    return TTime(TTimeDomain(), value);
}

// The position of an event, the given seconds from the origin.
inline TTime at(double seconds) {
    return TTime(TTimeDomain(), seconds);
}
