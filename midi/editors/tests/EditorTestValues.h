#pragma once

// The song times, screen points and note length the MIDI editor tests share.

#include "gui/geometry/UPoint.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"

#include <cstdint>
#include <string>

namespace editortest {

// A time of the song in seconds.
inline TTime at(double seconds) {
    return TTime(TTimeDomain(), seconds);
}

// A screen point as xdotool takes it: "x y".
inline std::string xy(const UPoint& point) {
    return std::to_string(point.x) + " " + std::to_string(point.y);
}

// The length snap of a quarter note (480 ticks), the length of drawn notes.
constexpr std::int16_t quarterSnap { 3 };

}  // namespace editortest
