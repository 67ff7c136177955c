#include "gui/drawing/UColor.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"

TARVEX_DEFINE_CLASS(UColor, CmObject, 0)

namespace {

constexpr std::uint32_t entry(int red, int green, int blue) {
    return static_cast<std::uint32_t>(red) | (static_cast<std::uint32_t>(green) << 8) |
           (static_cast<std::uint32_t>(blue) << 16);
}

const std::uint32_t namedColors[UColor::namedColorCount] {
    entry(0, 0, 0),       entry(255, 255, 255), entry(240, 240, 240), entry(235, 235, 235), entry(222, 222, 222),
    entry(200, 200, 200), entry(180, 180, 180), entry(160, 160, 160), entry(140, 140, 140), entry(120, 120, 120),
    entry(110, 110, 110), entry(80, 80, 80),    entry(255, 0, 0),     entry(255, 125, 125), entry(90, 0, 0),
    entry(0, 255, 0),     entry(140, 255, 140), entry(0, 90, 0),      entry(0, 0, 255),     entry(153, 193, 255),
    entry(0, 0, 90),      entry(255, 0, 255),   entry(255, 163, 255), entry(112, 0, 112),   entry(255, 255, 0),
    entry(255, 255, 200), entry(100, 100, 0),   entry(255, 165, 0),   entry(255, 213, 100), entry(159, 103, 0),
    entry(255, 204, 102),
};

UTranslationRecord namedColorNames[UColor::namedColorCount] {
    { "Black" },   { "White" },        { "Gray 5" },      { "Gray 10" }, { "Gray 20" },       { "Gray 30" },
    { "Gray 40" }, { "Gray 50" },      { "Gray 60" },     { "Gray 70" }, { "Gray 80" },       { "Gray 90" },
    { "Red" },     { "Light Red" },    { "Dark Red" },    { "Green" },   { "Light Green" },   { "Dark Green" },
    { "Blue" },    { "Light Blue" },   { "Dark Blue" },   { "Magenta" }, { "Light Magenta" }, { "Dark Magenta" },
    { "Yellow" },  { "Light Yellow" }, { "Dark Yellow" }, { "Orange" },  { "Light Orange" },  { "Dark Orange" },
    { "Gold" },
};

std::uint16_t channel(std::uint32_t value, int shift) {
    return static_cast<std::uint16_t>(((value >> shift) & 0xFF) << 8);
}

}  // namespace

UColor::UColor() : UColor(Named::black) {
}

UColor::UColor(int namedIndex) {
    setFromTable(getNamedEntry(namedIndex));
}

UColor UColor::fromRgb(std::uint32_t rgb) {
    return UColor(channel(rgb, 16), channel(rgb, 8), channel(rgb, 0));
}

CmObject* UColor::clone() const {
    return new UColor(*this);
}

std::uint32_t UColor::getNamedEntry(int index) {
    if (index < 0 || index >= namedColorCount) index = Named::black;
    return namedColors[index];
}

void UColor::setFromTable(std::uint32_t value) {
    if (value & paletteMatchedFlag) {
        index = paletteMatchedRgb;
    } else if (value & paletteIndexFlag) {
        index = static_cast<std::int16_t>(value & 0xFFFF);
        red = green = blue = 0;
        return;
    } else {
        index = directRgb;
    }
    red = channel(value, 0);
    green = channel(value, 8);
    blue = channel(value, 16);
}

std::uint32_t UColor::toColorRef() const {
    if (index >= 0) return paletteIndexFlag + static_cast<std::uint32_t>(index);
    const std::uint32_t rgb = static_cast<std::uint32_t>(red >> 8) | (static_cast<std::uint32_t>(green >> 8) << 8) |
                              (static_cast<std::uint32_t>(blue >> 8) << 16);
    return index == paletteMatchedRgb ? rgb + paletteMatchedFlag : rgb;
}

std::uint32_t UColor::getRgb() const {
    return (static_cast<std::uint32_t>(red >> 8) << 16) | (static_cast<std::uint32_t>(green >> 8) << 8) |
           static_cast<std::uint32_t>(blue >> 8);
}

bool UColor::equals(const UColor& other) const {
    if (index != other.index) return false;
    return index >= 0 || (red == other.red && green == other.green && blue == other.blue);
}

const char* UColor::getColorName(int index) {
    if (index < 0 || index >= namedColorCount) return unknownColorName;
    return getTranslatedString(&namedColorNames[index]);
}
