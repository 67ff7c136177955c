#pragma once

// A colour: direct RGB or an entry of the display palette, with 16-bit
// channels (the 8-bit value in the high byte); the 31 named colours are the
// framework's standard palette.

#include "collect/CmObject.h"

#include <cstdint>

class UColor : public CmObject {
    TARVEX_CLASS(UColor)

    static constexpr int namedColorCount { 31 };
    static constexpr std::int16_t directRgb { -1 };
    static constexpr std::int16_t paletteMatchedRgb { -2 };
    // Flags of a colour table entry (Windows colour layout: red in the low byte).
    static constexpr std::uint32_t paletteMatchedFlag { 0x02000000 };
    static constexpr std::uint32_t paletteIndexFlag { 0x01000000 };
    static constexpr const char* unknownColorName { "Unknown Color" };

    // Indices of the named colours.
    struct Named {
        enum : int {
            black,
            white,
            gray5,
            gray10,
            gray20,
            gray30,
            gray40,
            gray50,
            gray60,
            gray70,
            gray80,
            gray90,
            red,
            lightRed,
            darkRed,
            green,
            lightGreen,
            darkGreen,
            blue,
            lightBlue,
            darkBlue,
            magenta,
            lightMagenta,
            darkMagenta,
            yellow,
            lightYellow,
            darkYellow,
            orange,
            lightOrange,
            darkOrange,
            gold
        };
    };

    // Named colour 0.
    UColor();
    // A named colour; an index outside 0-30 gives black.
    explicit UColor(int namedIndex);
    UColor(std::uint16_t red, std::uint16_t green, std::uint16_t blue) : red(red), green(green), blue(blue) { }
    UColor(const UColor& other) = default;
    UColor& operator=(const UColor& other) = default;
    // From 0xRRGGBB.
    static UColor fromRgb(std::uint32_t rgb);

    CmObject* clone() const override;

    void setFromTable(std::uint32_t entry);
    // The colour value of the drawing device: RGB with red in the low byte,
    // flagged as described for table entries.
    std::uint32_t toColorRef() const;
    // 0xRRGGBB from the high bytes of the channels.
    std::uint32_t getRgb() const;
    bool equals(const UColor& other) const;
    bool differs(const UColor& other) const { return !equals(other); }
    // The named colour's name in the user's language; "Unknown Color" for any other index.
    static const char* getColorName(int index);
    // The table entry of a named colour.
    static std::uint32_t getNamedEntry(int index);

    std::int16_t getIndex() const { return index; }
    std::uint16_t getRed() const { return red; }
    std::uint16_t getGreen() const { return green; }
    std::uint16_t getBlue() const { return blue; }

private:
    std::int16_t index { directRgb };
    std::uint16_t red { 0 };
    std::uint16_t green { 0 };
    std::uint16_t blue { 0 };
};
