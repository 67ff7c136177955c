#include "gui/drawing/UColorSpace.h"
#include "gui/drawing/UAbstractPalette.h"
#include "gui/drawing/UPalette.h"
#include "gui/drawing/URgbPalette.h"
#include "platform/win/Monitor.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using testsupport::TemporaryFolder;

namespace {

// A packed bitmap: a BMP file less its 14-byte file header.
constexpr std::size_t bmpFileHeader = 14;

std::uint32_t readLittle32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (std::uint32_t { bytes[at + 3] } << 24);
}

void writeLittle32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

class ColorSpaceTest : public WindowTest {
protected:
    // An 8-bit palette BMP with the given number of colours, made by ImageMagick.
    std::vector<std::uint8_t> packedBitmap(int colors, const char* size) {
        const std::string file = folder.file("picture.bmp");
        const std::string command = "timeout 30 convert -seed 3 -size " + std::string(size) +
                                    " plasma:fractal -colors " + std::to_string(colors) +
                                    " -type Palette -compress none BMP3:'" + file + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream in(file, std::ios::binary);
        std::vector<std::uint8_t> bytes { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
        if (bytes.size() < bmpFileHeader) return {};
        return std::vector<std::uint8_t>(bytes.begin() + bmpFileHeader, bytes.end());
    }

    const TemporaryFolder folder;
};

TEST_F(ColorSpaceTest, TheDisplaysDepthDecidesTheColourCountAndThePalette) {
    struct Case {
        int bits;
        std::uint32_t colors;
        bool palette;
    };
    const Case cases[] {
        { 8, 256, true },
        { 16, 65536, false },
        { 24, 0x1000000, false },
        { 32, 0xFFFFFFFF, false },
    };
    for (const Case& c : cases) {
        backend->setBitsPerPixel(c.bits);
        UColorSpace space;
        EXPECT_EQ(UColorSpace::get(), &space) << c.bits;
        EXPECT_EQ(space.getColorCount(), c.colors) << c.bits;
        EXPECT_EQ(space.getPalette() != nullptr, c.palette) << c.bits;
        EXPECT_EQ(space.getBitsPerPixel(), c.palette ? 0 : c.bits) << c.bits;
        // Colours take their entries in the shared palette, or are their own on a true-colour screen.
        ASSERT_NE(space.getActivePalette(), nullptr) << c.bits;
        EXPECT_EQ(space.getActivePalette()->isKindOf("URgbPalette"), !c.palette) << c.bits;
        if (!c.palette) {
            EXPECT_EQ(space.allocateColor(0x123456), 0x123456) << c.bits;
        }
    }
    EXPECT_NE(UColorSpace::get(), nullptr) << "the controller's colour space is back";
    EXPECT_EQ(UColorSpace::get()->getColorCount(), 0xFFFFFFFFu) << "a headless display is true colour";
}

TEST_F(ColorSpaceTest, ADisplayChangeKeepsTheCapabilitiesReadAtStartUp) {
    const UColorSpace* space = UColorSpace::get();
    ASSERT_NE(space, nullptr);
    const std::uint32_t colors = space->getColorCount();
    const int bits = space->getBitsPerPixel();
    // The display turns to 256 colours, as the window system tells the frame window.
    backend->setBitsPerPixel(8);
    backend->changeMonitors(backend->getMonitors());
    pump();
    EXPECT_EQ(UColorSpace::get(), space);
    EXPECT_EQ(space->getColorCount(), colors);
    EXPECT_EQ(space->getBitsPerPixel(), bits);
    EXPECT_EQ(space->getPalette(), nullptr) << "no palette is made for the new mode";
    backend->setBitsPerPixel(bits);
}

TEST_F(ColorSpaceTest, TheHandleIsThePalettesRealizedEntries) {
    UPalette palette;
    const int entry = palette.allocateColor(0x102030);
    ASSERT_TRUE(palette.isDirty());
    const UAbstractPalette::Handle handle = palette.getHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_FALSE(palette.isDirty()) << "the handle is realized first";
    EXPECT_EQ(handle[entry], 0x102030u);
    EXPECT_EQ(handle[0], UPalette::emptyColor);
    EXPECT_TRUE(palette.checkEntry(entry, 0xFFFFFF));
    URgbPalette rgb;
    EXPECT_EQ(rgb.getHandle(), nullptr) << "a true-colour screen is given no palette";
    EXPECT_TRUE(rgb.checkEntry(0x123456, 0x123456));
}

TEST_F(ColorSpaceTest, APaletteScreenKeepsTheStaticColoursAndGivesTheNamedOnesEntries) {
    const UColorSpace space(8);
    UPalette* palette = space.getPalette();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->getEntryColor(0), 0x000000u);
    EXPECT_EQ(palette->getEntryColor(249), 0xFF0000u) << "red in bits 16-23";
    EXPECT_EQ(palette->getUsage(9), 1u);
    EXPECT_EQ(palette->getUsage(246), 1u);
    for (int named = 0; named < UColorSpace::namedColorCount; ++named) {
        const int index = space.getNamedColorIndex(named);
        EXPECT_EQ(palette->getEntryColor(index), UColor(named).getRgb()) << named;
        EXPECT_GE(palette->getUsage(index), 1u) << named;
    }
}

TEST_F(ColorSpaceTest, EntriesAreCountedFreedAndSharedWhenThePaletteIsFull) {
    UPalette palette;
    EXPECT_FALSE(palette.isDirty()) << "made and realized";
    const int first = palette.allocateColor(0x123456);
    EXPECT_EQ(first, UPalette::firstFreeEntry);
    EXPECT_EQ(palette.allocateColor(0x123456), first);
    EXPECT_EQ(palette.getUsage(first), 2u);
    palette.realize();
    EXPECT_EQ(palette.releaseColor(0x123456), 1);
    EXPECT_FALSE(palette.isDirty());
    EXPECT_EQ(palette.releaseColor(0x123456), 0);
    EXPECT_TRUE(palette.isDirty()) << "a freed entry changes the palette";
    EXPECT_EQ(palette.allocateColor(0x654321), first) << "the freed entry is handed out again";

    for (int i = UPalette::firstFreeEntry; i <= UPalette::lastFreeEntry; ++i) {
        palette.setEntry(static_cast<std::uint32_t>(i) << 8, i, 1);
    }
    palette.setEntry(0x0000FF, 3, 1);
    EXPECT_EQ(palette.getUsedCount(), 237u);
    EXPECT_EQ(palette.allocateColor(0x0000FE), 3) << "the nearest used entry";
    EXPECT_EQ(palette.getUsage(3), 1u) << "and it is not retained";
    EXPECT_EQ(palette.allocateColor(0x00FF00), 245) << "0xF500 lies nearest on green";

    UPalette empty(0);
    EXPECT_FALSE(empty.initialize());
    EXPECT_EQ(empty.getEntryColor(0), 0u);
    EXPECT_EQ(empty.retainEntry(0), 0u);

    URgbPalette rgb;
    EXPECT_EQ(rgb.allocateColor(0xABCDEF), 0xABCDEF);
    EXPECT_EQ(rgb.findColor(0x010203), 0x010203);
    EXPECT_EQ(rgb.getUsage(77), 1u);
    EXPECT_EQ(rgb.getSize(), 0x1000000u);
}

TEST_F(ColorSpaceTest, RemappedImageMagickBitmapsAddressTheirColoursInThePalette) {
    UColorSpace space(8);
    const std::vector<std::uint8_t> block = packedBitmap(200, "64x48");
    ASSERT_GT(block.size(), 40u);
    const std::vector<std::uint8_t> out = space.remapBitmap(block.data(), block.size());
    const std::size_t header = readLittle32(block, 0);
    const std::uint32_t colors = readLittle32(block, 32);
    const std::size_t pixelsAt = header + colors * 4;
    ASSERT_EQ(out.size(), header + 256 * 4 + (block.size() - pixelsAt));
    EXPECT_EQ(readLittle32(out, 32), 256u) << "as many colours as the palette";
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(out[header + 2 * i] | (out[header + 2 * i + 1] << 8), i) << "a table of palette indices";
    }
    const std::size_t stride = (readLittle32(block, 4) + 3) & ~3u;
    const std::size_t rows = readLittle32(block, 8);
    const std::size_t width = readLittle32(block, 4);
    int wrong = 0;
    for (std::size_t row = 0; row < rows; ++row) {
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint8_t old = block[pixelsAt + row * stride + x];
            const std::uint8_t* quad = &block[header + old * 4];
            const std::uint32_t color = (quad[2] << 16) | (quad[1] << 8) | quad[0];
            const std::uint8_t now = out[header + 256 * 4 + row * stride + x];
            if (space.getPalette()->getEntryColor(now) != color) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0) << "every pixel shows its own colour through the palette";
}

TEST_F(ColorSpaceTest, ABitmapWhoseCountsDoNotFitItsBlockIsRefused) {
    UColorSpace space(8);
    const std::vector<std::uint8_t> good = packedBitmap(40, "10x6");
    ASSERT_GT(good.size(), 40u);
    ASSERT_FALSE(space.remapBitmap(good.data(), good.size()).empty());
    struct Case {
        const char* name;
        std::size_t at;
        std::uint32_t value;
        std::size_t cut;
    };
    const Case cases[] {
        { "cut inside the pixels", 0, 40, 1 },
        { "cut inside the header", 0, 40, good.size() - 20 },
        { "24 bits", 12, 0x00180001, 0 },
        { "more than 256 colours", 32, 300, 0 },
        { "a header larger than the block", 0, 0x7FFFFFF0, 0 },
        { "more rows than the block holds", 8, 0x10000, 0 },
        { "compressed", 16, 1, 0 },
        { "no width", 4, 0, 0 },
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bad = good;
        writeLittle32(bad, c.at, c.value);
        bad.resize(bad.size() - c.cut);
        EXPECT_TRUE(space.remapBitmap(bad.data(), bad.size()).empty()) << c.name;
    }
    std::vector<std::uint8_t> pastTable = good;
    writeLittle32(pastTable, 32, 2);
    EXPECT_TRUE(space.remapBitmap(pastTable.data(), pastTable.size() - 14 * 4).empty())
        << "a pixel naming a colour past the table";
    UColorSpace trueColor(32);
    EXPECT_TRUE(trueColor.remapBitmap(good.data(), good.size()).empty()) << "nothing to remap to without a palette";
}

}  // namespace
