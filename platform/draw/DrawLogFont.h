#pragma once

// The description a font is made from: size, weight, style bits, pitch and
// family, character set and face name, in the layout programs keep it in.

#include <cstdint>

struct DrawLogFont {
    static constexpr int faceSize { 32 };
    static constexpr int weightNormal { 400 };
    static constexpr int weightBold { 700 };
    static constexpr std::uint8_t outStringPrecision { 1 };
    static constexpr std::uint8_t clipStrokePrecision { 2 };
    static constexpr std::uint8_t antialiasedQuality { 4 };
    static constexpr std::uint8_t fixedPitch { 0x01 };
    static constexpr std::uint8_t familyMask { 0xF0 };
    static constexpr std::uint8_t familyRoman { 0x10 };
    static constexpr std::uint8_t familySwiss { 0x20 };
    static constexpr std::uint8_t familyModern { 0x30 };

    // Below 0: the character height in pixels; above 0: the cell height
    // (ascent and descent together); 0: a default size.
    int height { 0 };
    // Width, escapement and orientation are kept but not used: the program's
    // text is never stretched or turned.
    int width { 0 };
    int escapement { 0 };
    int orientation { 0 };
    int weight { weightNormal };
    std::uint8_t italic { 0 };
    std::uint8_t underline { 0 };
    std::uint8_t strikeOut { 0 };
    std::uint8_t charSet { 0 };
    std::uint8_t outPrecision { 0 };
    std::uint8_t clipPrecision { 0 };
    std::uint8_t quality { 0 };
    std::uint8_t pitchAndFamily { 0 };
    // UTF-8, NUL-terminated; empty picks a face by pitch and family.
    char faceName[faceSize] {};

    // Copies at most faceSize - 1 bytes, never cutting a UTF-8 character.
    void setFaceName(const char* face);
};

// The vertical measures of a font in pixels.
struct DrawTextMetrics {
    int height { 0 };
    int ascent { 0 };
    int descent { 0 };
    int externalLeading { 0 };
};
