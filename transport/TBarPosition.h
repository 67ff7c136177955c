#pragma once

// Where a tick position falls in the bars of a signature track, and the
// signature in force there.

#include <cstdint>

struct TBarPosition {
    // No next signature.
    static constexpr std::int32_t noNextSignature = 2147483647;

    std::int32_t barStart { 0 };  // ticks
    // Ticks; noNextSignature when there is none, 0 for negative positions.
    std::int32_t nextSignature { noNextSignature };
    std::int32_t bar { 0 };  // from 0; -1 is the bar before tick 0
    std::int32_t beat { 0 };  // from 0
    std::int32_t tick { 0 };  // within the beat
    std::int16_t numerator { 4 };
    std::int16_t denominator { 4 };
};
