#include "program/TarvexScheme.h"

#include "collect/FClass.h"
#include "gui/drawing/UColor.h"

TARVEX_DEFINE_CLASS(TarvexScheme, UScheme, 0)

namespace {

// Font index and the scheme colour it takes; -1 names "Gray 10" itself.
struct FontColor {
    int font;
    int schemeColor;
};
constexpr int gray10 { -1 };
constexpr FontColor fontColors[] = {
    { 0, 21 }, { 2, gray10 }, { 3, 15 }, { 1, 15 }, { 4, 9 }, { 5, 9 }, { 6, 9 }, { 7, 21 }, { 8, 21 }, { 9, 24 },
};

}  // namespace

std::int32_t TarvexScheme::getMetric(int index) const {
    if (index >= 0 && index < programMetricCount) return metrics[index];
    return UScheme::getMetric(index);
}

void TarvexScheme::loadSystemColors() {
    UScheme::loadSystemColors();
    setColor(groundEntry, UColor(UColor::Named::black));
    for (const int entry : textEntries) setColor(entry, UColor(UColor::Named::gray10));
    applyTextColors();
}

void TarvexScheme::applyTextColors() {
    for (const FontColor& entry : fontColors) {
        const UColor color = entry.schemeColor == gray10 ? UColor(UColor::Named::gray10) : getColor(entry.schemeColor);
        setFontColor(entry.font, color);
    }
}
