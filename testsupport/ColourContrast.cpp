#include "testsupport/ColourContrast.h"

#include <algorithm>
#include <cmath>

namespace testsupport {

namespace {

double linearChannel(std::uint32_t rgb, int shift) {
    const double value = static_cast<double>((rgb >> shift) & 0xFFu) / 255.0;
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

}  // namespace

double relativeLuminance(std::uint32_t rgb) {
    return 0.2126 * linearChannel(rgb, 16) + 0.7152 * linearChannel(rgb, 8) + 0.0722 * linearChannel(rgb, 0);
}

double contrastRatio(std::uint32_t firstRgb, std::uint32_t secondRgb) {
    const double first = relativeLuminance(firstRgb);
    const double second = relativeLuminance(secondRgb);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

int readableInk(const std::map<std::uint32_t, int>& countsByColour, std::uint32_t* ground) {
    std::uint32_t common = 0;
    int most = 0;
    for (const auto& [rgb, count] : countsByColour)
        if (count > most) {
            common = rgb;
            most = count;
        }
    int ink = 0;
    for (const auto& [rgb, count] : countsByColour)
        if (contrastRatio(rgb, common) >= readableContrast) ink += count;
    if (ground) *ground = common;
    return ink;
}

}  // namespace testsupport
