#pragma once

// What the screen can show: on a screen of 256 colours or fewer, the one
// palette everything the program draws shares, and the conversion of 8-bit
// bitmaps so that their pixels address it; on a true-colour screen, the
// colour count alone.

#include "collect/CmObject.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class UAbstractPalette;
class UPalette;
class URgbPalette;

class UColorSpace : public CmObject {
    TARVEX_CLASS(UColorSpace)

    static constexpr std::uint32_t manyColors { 0xFFFFFFFF };
    static constexpr std::uint32_t largestPalette { 256 };
    static constexpr int namedColorCount { 31 };

    // Reads the depth of the window system's display (32 bits without one)
    // and becomes the program's colour space
    // until it goes.
    UColorSpace();
    explicit UColorSpace(int bitsPerPixel);
    UColorSpace(const UColorSpace&) = delete;
    UColorSpace& operator=(const UColorSpace&) = delete;
    ~UColorSpace() override;

    // The program's colour space; null before start-up.
    static UColorSpace* get();
    // The controller's start-up and shutdown: the program's colour space made and dropped.
    static void startUp();
    static void shutDown();

    // 2 to the power of the depth, 256 on palette screens, manyColors from 32 bits.
    std::uint32_t getColorCount() const { return colorCount; }
    // 0 on palette screens.
    int getBitsPerPixel() const { return bitsPerPixel; }
    // Null on screens of more than 256 colours.
    UPalette* getPalette() const { return palette.get(); }
    // The palette colours take their entries in: the shared palette on palette screens,
    // else the trivial palette of a true-colour screen, in which a colour is its own entry.
    UAbstractPalette* getActivePalette() const;
    // The active palette's entry for the colour (0xRRGGBB).
    int allocateColor(std::uint32_t color);
    // The entry each named colour of UColor was given; -1 without a palette.
    int getNamedColorIndex(int named) const;

    // The frame window's notice of a new display mode. The capabilities read
    // at start-up stay: the bitmaps and colours made for them stay valid.
    void displayChanged() { }

    // A copy of a packed 8-bit bitmap (header, colour table, pixels) whose
    // colour table holds 16-bit palette indices and whose pixels are entries
    // of the palette. Empty when the block is not a whole 8-bit bitmap with
    // at most 256 colours, or without a palette.
    std::vector<std::uint8_t> remapBitmap(const std::uint8_t* block, std::size_t size);

private:
    void makePalette();

    std::unique_ptr<UPalette> palette;
    std::unique_ptr<URgbPalette> trueColorPalette;
    std::uint32_t colorCount { manyColors };
    int bitsPerPixel { 0 };
    std::array<int, namedColorCount> namedIndices {};
    // The program's colour space before this one, again when this one goes.
    UColorSpace* previous { nullptr };
};
