#pragma once

// A transport time in seconds, as the deck tests give their times.

#include "transport/TTime.h"
#include "transport/TTimeDomain.h"

inline TTime seconds(double value) {
    return TTime(TTimeDomain::secondsDomain, value);
}
