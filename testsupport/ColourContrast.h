#pragma once

// How well one colour reads on another: the contrast ratio of two sRGB
// colours (1 for equal colours, 21 for black on white), as accessibility
// guidelines measure it; 3 is the least that large text needs.

#include <cstdint>
#include <map>

namespace testsupport {

constexpr double readableContrast { 3.0 };

// Relative luminance of 0xRRGGBB, 0 for black to 1 for white.
double relativeLuminance(std::uint32_t rgb);
// The ratio of the lighter colour's luminance to the darker's, both lifted by 0.05.
double contrastRatio(std::uint32_t firstRgb, std::uint32_t secondRgb);

// Of an area's pixels counted by colour, the ground is the most common colour
// (`ground` receives it when given); answers how many pixels read on it.
int readableInk(const std::map<std::uint32_t, int>& countsByColour, std::uint32_t* ground = nullptr);

}  // namespace testsupport
