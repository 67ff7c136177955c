#include "gui/drawing/UTextContrast.h"

#include <algorithm>
#include <cmath>

namespace {

double linearChannel(std::uint32_t value) {
    const double c = static_cast<double>(value & 0xFF) / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double UTextContrast::relativeLuminance(std::uint32_t rgb) {
    return 0.2126 * linearChannel(rgb >> 16) + 0.7152 * linearChannel(rgb >> 8) + 0.0722 * linearChannel(rgb);
}

double UTextContrast::ratio(std::uint32_t firstRgb, std::uint32_t secondRgb) {
    const double first = relativeLuminance(firstRgb);
    const double second = relativeLuminance(secondRgb);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

UColor UTextContrast::readableOn(const UColor& ground, const UColor& preferred) {
    const std::uint32_t back = ground.getRgb();
    if (ratio(preferred.getRgb(), back) >= leastReadable) return preferred;
    const UColor black(UColor::Named::black);
    const UColor white(UColor::Named::white);
    return ratio(black.getRgb(), back) >= ratio(white.getRgb(), back) ? black : white;
}
