#pragma once

// How well text reads on its ground, by the usual relative-luminance contrast ratio, and the
// text colour to pick for a ground the user chose (a track's colour), where no fixed text
// colour reads on every choice.

#include "gui/drawing/UColor.h"

#include <cstdint>

class UTextContrast {
public:
    // Text below this ratio to its ground is hard to read.
    static constexpr double leastReadable { 4.5 };

    // 0 for black to 1 for white, from 0xRRGGBB.
    static double relativeLuminance(std::uint32_t rgb);
    // 1 for equal colours up to 21 for black on white.
    static double ratio(std::uint32_t firstRgb, std::uint32_t secondRgb);
    // The preferred colour when it reads on the ground; otherwise black or white, whichever
    // stands further from it.
    static UColor readableOn(const UColor& ground, const UColor& preferred);
};
