// Shaped lines kept by font and string: a repaint draws what it drew before
// from the cache, the least recently used line goes when the cache is full,
// and a font that goes takes its lines with it, so that a font made later at
// the same address never draws another font's shaping.

#include "platform/draw/DrawTextCache.h"
#include "platform/draw/DrawContext.h"
#include "platform/draw/DrawFont.h"
#include "platform/draw/DrawSurface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

DrawLogFont describe(int size, bool underline = false) {
    DrawLogFont description;
    description.height = -size;
    description.underline = underline;
    description.setFaceName("Arial");
    return description;
}

// The pixels of one line of text, black on white.
std::vector<std::uint32_t> pixelsOf(DrawFont& font, const char* text) {
    std::unique_ptr<DrawSurface> surface = DrawSurface::create(120, 24);
    surface->fill(drawOpaque(0xFFFFFF));
    DrawContext context(surface.get());
    context.selectFont(&font);
    context.textOut(2, 2, text);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < surface->getHeight(); ++y) {
        for (int x = 0; x < surface->getWidth(); ++x) pixels.push_back(surface->getColor(x, y));
    }
    return pixels;
}

}  // namespace

TEST(DrawTextCache, ALineDrawnAgainComesFromTheCacheWithTheSamePixels) {
    DrawFont font(describe(12));
    const std::vector<std::uint32_t> first = pixelsOf(font, "Row 12, column 3");
    EXPECT_NE(DrawTextCache::shared().find(&font, "Row 12, column 3"), nullptr);
    EXPECT_EQ(pixelsOf(font, "Row 12, column 3"), first);
    EXPECT_NE(pixelsOf(font, "Row 12, column 4"), first) << "another string is shaped anew";
    // A part of a longer string is a string of its own.
    EXPECT_EQ(font.getTextWidth("Tarvex and more", 6), font.getTextWidth("Tarvex"));
}

TEST(DrawTextCache, TheSameStringInAnotherFontIsShapedForThatFont) {
    DrawFont plain(describe(12));
    DrawFont underlined(describe(12, true));
    const std::vector<std::uint32_t> plainPixels = pixelsOf(plain, "Mixing");
    EXPECT_NE(pixelsOf(underlined, "Mixing"), plainPixels);
    EXPECT_EQ(pixelsOf(plain, "Mixing"), plainPixels);
}

TEST(DrawTextCache, WhenFullTheLeastRecentlyUsedLineGoes) {
    DrawTextCache& cache = DrawTextCache::shared();
    DrawFont font(describe(12));
    font.getTextWidth("kept");
    const int lines = static_cast<int>(cache.getCapacity()) + 1;
    for (int i = 0; i < lines; ++i) {
        font.getTextWidth(("line " + std::to_string(i)).c_str());
        // Used all along, it stays.
        if (i % 100 == 0) font.getTextWidth("kept");
    }
    EXPECT_EQ(cache.getSize(), cache.getCapacity());
    EXPECT_NE(cache.find(&font, "kept"), nullptr);
    EXPECT_EQ(cache.find(&font, "line 0"), nullptr);
    EXPECT_NE(cache.find(&font, "line " + std::to_string(lines - 1)), nullptr);
}

TEST(DrawTextCache, AFontThatGoesTakesItsLinesAndAFontInItsPlaceShapesAnew) {
    DrawTextCache& cache = DrawTextCache::shared();
    auto small = std::make_unique<DrawFont>(describe(12));
    const int smallWidth = small->getTextWidth("Tarvex");
    const DrawFont* address = small.get();
    small.reset();
    EXPECT_EQ(cache.find(address, "Tarvex"), nullptr);
    // Fonts made one after the other often take the same memory.
    auto large = std::make_unique<DrawFont>(describe(24));
    EXPECT_GT(large->getTextWidth("Tarvex"), smallWidth);
}

TEST(DrawTextCache, BytesThatAreNoUtf8AreKeptByTheirBytes) {
    DrawFont font(describe(12));
    const int broken = font.getTextWidth("ab\xFF");
    EXPECT_GT(broken, font.getTextWidth("ab"));
    EXPECT_EQ(font.getTextWidth("ab\xFF"), broken);
}
