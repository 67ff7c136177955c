// Shaped lines kept by font and string: a repaint draws what it drew before
// from the cache, the least recently used line goes when the cache is full,
// and a font that goes takes its lines with it, so that a font made later at
// the same address never draws another font's shaping.

#include "platform/draw/DrawTextCache.h"
#include "platform/draw/DrawContext.h"
#include "platform/draw/DrawFont.h"
#include "platform/draw/DrawFontSystem.h"
#include "platform/draw/DrawRegion.h"
#include "platform/draw/DrawSurface.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <pango/pango.h>

#include <algorithm>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

DrawLogFont describe(int size, bool underline = false, const char* face = "Arial") {
    DrawLogFont description;
    description.height = -size;
    description.underline = underline;
    description.setFaceName(face);
    return description;
}

// A background of every shade, so that each partly covered pixel blends with something else.
std::unique_ptr<DrawSurface> shadedSurface(int width, int height) {
    std::unique_ptr<DrawSurface> surface = DrawSurface::create(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) surface->setPixel(x, y, drawOpaque(drawRgb(x * 7, y * 11, (x + y) * 5)));
    }
    surface->endDirectAccess(surface->getBounds());
    return surface;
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

// The two lines used last answer without the index; every lookup and insert leaves the
// lines in the order a plain least-recently-used list keeps, as the lines that go when new
// ones come show, and each lookup answers the line kept for its font and string.
TEST(DrawTextCache, LookupsKeepTheLeastRecentlyUsedOrder) {
    struct Key {
        std::uint64_t shaping;
        const char* text;
    };
    // Two strings alike in two shapings, and one more.
    const std::map<char, Key> keys {
        { 'A', { 1, "marks" } }, { 'B', { 1, "label" } }, { 'C', { 2, "label" } }, { 'D', { 1, "other" } }
    };
    // "+X" keeps line X, "?X" looks it up.
    const std::vector<std::string> cases {
        "+A +B ?A ?B ?A ?B", "+A +B +C ?B ?C ?A ?B", "+B +C ?B ?C ?D ?B", "+B +A ?C ?B ?A", "+A +B +A ?B",
        "+A ?A ?D",          "+A +B +C +D ?C ?B",
    };
    constexpr std::size_t capacity { 3 };
    for (const std::string& steps : cases) {
        DrawTextCache cache(capacity);
        std::list<char> model;
        std::map<char, const DrawTextCache::Line*> kept;
        for (std::size_t i = 0; i + 1 < steps.size(); i += 3) {
            const char name = steps[i + 1];
            const Key& key = keys.at(name);
            const auto inModel = std::find(model.begin(), model.end(), name);
            if (steps[i] == '+') {
                const DrawTextCache::Line* line =
                    cache.insertLine(key.shaping, key.text, pango_layout_new(DrawFontSystem::getContext()));
                if (inModel != model.end()) {
                    EXPECT_EQ(line, kept[name]) << steps;
                    model.erase(inModel);
                } else if (model.size() == capacity) {
                    kept.erase(model.back());
                    model.pop_back();
                }
                model.push_front(name);
                kept[name] = line;
                continue;
            }
            const DrawTextCache::Line* found = cache.findLine(key.shaping, key.text);
            if (inModel == model.end()) {
                EXPECT_EQ(found, nullptr) << steps << " at " << i;
                continue;
            }
            EXPECT_EQ(found, kept[name]) << steps << " at " << i;
            model.erase(inModel);
            model.push_front(name);
        }
        // New lines push the kept ones out, the least recently used first.
        for (int n = 0; !model.empty(); ++n) {
            cache.insertLine(9, "new " + std::to_string(n), pango_layout_new(DrawFontSystem::getContext()));
            if (n + model.size() < capacity) continue;
            const Key& gone = keys.at(model.back());
            EXPECT_EQ(cache.findLine(gone.shaping, gone.text), nullptr) << steps << ": " << model.back();
            model.pop_back();
        }
    }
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

// A repaint composites each line's kept coverage itself; the pixels must be those of the
// glyphs drawn onto the surface directly, clipped the same way.
TEST(DrawTextCache, KeptCoverageDrawsTheSamePixelsAsGlyphsDrawnDirectly) {
    struct Case {
        DrawLogFont description;
        const char* text;
        DrawColor color;
        int x;
        int baseline;
    };
    DrawLogFont boldItalic = describe(15, false, "Times New Roman");
    boldItalic.weight = DrawLogFont::weightBold;
    boldItalic.italic = 1;
    const Case cases[] = {
        { describe(9), "Audio 01 - take 3", drawRgb(255, 255, 255), 3, 20 },
        { describe(12, true), "Kick (fx) Wg", drawRgb(0, 0, 0), 10, 30 },
        { boldItalic, "AVAWAY ff fi", drawRgb(200, 30, 90), 5, 44 },
        { describe(24, false, "Courier New"), "Bus 12", drawRgb(20, 220, 60), 1, 70 },
        { describe(11), "\xC3\xA9t\xC3\xA9 \xE2\x99\xAA 1/4", drawRgb(40, 40, 250), -6, 8 },
        // Channels whose products with a coverage land halfway between two levels, where the rounding shows.
        { describe(17), "Gain 1/8 @ 44.1 kHz", drawRgb(1, 2, 4), 2, 40 },
        { describe(13, false, "Times New Roman"), "Wave (sync) 3%", drawRgb(128, 64, 32), 4, 62 },
    };
    // Two rectangles that cut through the texts, and the surface's edges.
    DrawRegion clip(DrawRect { 0, 0, 140, 50 });
    clip.unionRect(DrawRect { 60, 25, 190, 80 });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DrawFont font(c.description);
        std::unique_ptr<DrawSurface> direct = shadedSurface(180, 76);
        {
            // As a drawing context's own: lines and fills (the underline) without smoothing.
            cairo_t* cairo = cairo_create(direct->getCairoSurface());
            cairo_set_antialias(cairo, CAIRO_ANTIALIAS_NONE);
            for (const DrawRect& r : clip.getRects()) cairo_rectangle(cairo, r.left, r.top, r.width(), r.height());
            cairo_clip(cairo);
            cairo_set_source_rgb(cairo, ((c.color >> 16) & 0xFF) / 255.0, ((c.color >> 8) & 0xFF) / 255.0,
                                 (c.color & 0xFF) / 255.0);
            font.show(cairo, c.x, c.baseline, c.text, -1);
            cairo_destroy(cairo);
            cairo_surface_flush(direct->getCairoSurface());
        }
        std::unique_ptr<DrawSurface> kept = shadedSurface(180, 76);
        for (int pass = 0; pass < 2; ++pass) {
            std::unique_ptr<DrawSurface> drawn = pass == 0 ? std::move(kept) : shadedSurface(180, 76);
            {
                DrawContext context(drawn.get());
                context.selectFont(&font);
                context.setTextColor(c.color);
                context.setTextAlign(DrawTextAlign::baseline);
                context.setBkMode(DrawBkMode::transparent);
                context.selectClipRegion(&clip);
                context.textOut(c.x, c.baseline, c.text);
            }
            int differing = 0;
            int changed = 0;
            for (int y = 0; y < drawn->getHeight(); ++y) {
                for (int x = 0; x < drawn->getWidth(); ++x) {
                    differing += drawn->getPixel(x, y) != direct->getPixel(x, y);
                    changed += drawn->getPixel(x, y) != drawOpaque(drawRgb(x * 7, y * 11, (x + y) * 5));
                }
            }
            EXPECT_EQ(differing, 0) << (pass == 0 ? "first drawing" : "drawn again from the cache");
            EXPECT_GT(changed, 20) << "the text was drawn";
        }
    }
}

TEST(DrawTextCache, BytesThatAreNoUtf8AreKeptByTheirBytes) {
    DrawFont font(describe(12));
    const int broken = font.getTextWidth("ab\xFF");
    EXPECT_GT(broken, font.getTextWidth("ab"));
    EXPECT_EQ(font.getTextWidth("ab\xFF"), broken);
}
