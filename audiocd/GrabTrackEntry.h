#pragma once

// What the grabber takes of one track of the disc.

#include "collect/CmText.h"

#include <cstdint>

struct GrabTrackEntry {
    static constexpr std::int32_t toTrackEnd = -1;

    bool selected { false };
    // CD sectors from the track's start.
    std::int32_t grabStart { 0 };
    std::int32_t grabLength { toTrackEnd };
    // Empty: the default name from the destination.
    CmText name;
};
