#include "platform/draw/DrawContext.h"
#include "platform/draw/DrawBrush.h"
#include "platform/draw/DrawFont.h"
#include "platform/draw/DrawPen.h"
#include "platform/draw/DrawSurface.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr DrawColor white { 0xFFFFFF };
constexpr DrawColor red { 0xFF0000 };

using Pixels = std::set<std::pair<int, int>>;

struct Canvas {
    std::unique_ptr<DrawSurface> surface;
    std::unique_ptr<DrawContext> context;

    explicit Canvas(int width = 40, int height = 30, DrawColor background = white)
        : surface(DrawSurface::create(width, height)) {
        surface->fill(drawOpaque(background));
        context = std::make_unique<DrawContext>(surface.get());
    }
    DrawContext* operator->() const { return context.get(); }
    DrawColor at(int x, int y) const { return surface->getColor(x, y); }
    // Every pixel that is not the given colour.
    Pixels other(DrawColor background = white) const {
        Pixels result;
        for (int y = 0; y < surface->getHeight(); ++y)
            for (int x = 0; x < surface->getWidth(); ++x)
                if (surface->getColor(x, y) != background) result.insert({ x, y });
        return result;
    }
    std::vector<std::uint32_t> words() const {
        std::vector<std::uint32_t> result;
        for (int y = 0; y < surface->getHeight(); ++y)
            for (int x = 0; x < surface->getWidth(); ++x) result.push_back(surface->getPixel(x, y));
        return result;
    }
};

// Every pixel of the box from first to last, both included.
Pixels litBetween(DrawPoint first, DrawPoint last) {
    Pixels result;
    for (int y = first.y; y <= last.y; ++y)
        for (int x = first.x; x <= last.x; ++x) result.insert({ x, y });
    return result;
}

void line(Canvas& canvas, int x0, int y0, int x1, int y1) {
    canvas->moveTo(x0, y0);
    canvas->lineTo(x1, y1);
}

}  // namespace

TEST(DrawContext, ThinLinesLeaveOutTheirLastPixel) {
    struct Case {
        int x0, y0, x1, y1;
        Pixels lit;
    };
    const Case cases[] {
        { 2, 5, 6, 5, { { 2, 5 }, { 3, 5 }, { 4, 5 }, { 5, 5 } } },
        { 6, 5, 2, 5, { { 6, 5 }, { 5, 5 }, { 4, 5 }, { 3, 5 } } },
        { 3, 1, 3, 4, { { 3, 1 }, { 3, 2 }, { 3, 3 } } },
        { 0, 0, 3, 3, { { 0, 0 }, { 1, 1 }, { 2, 2 } } },
        { 7, 7, 7, 7, {} },
    };
    for (const Case& c : cases) {
        Canvas canvas;
        line(canvas, c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(canvas.other(), c.lit) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
        EXPECT_EQ(canvas->getPosition().x, c.x1);
        EXPECT_EQ(canvas->getPosition().y, c.y1);
    }
}

TEST(DrawContext, SlantedLinesAreConnectedAndStayNearTheTrueLine) {
    const int ends[][4] { { 1, 2, 30, 9 }, { 30, 9, 1, 2 }, { 5, 25, 9, 0 }, { 0, 0, 37, 1 } };
    for (const auto& e : ends) {
        Canvas canvas;
        line(canvas, e[0], e[1], e[2], e[3]);
        const Pixels lit = canvas.other();
        const int steps = std::max(std::abs(e[2] - e[0]), std::abs(e[3] - e[1]));
        EXPECT_EQ(static_cast<int>(lit.size()), steps);
        EXPECT_TRUE(lit.count({ e[0], e[1] }));
        EXPECT_FALSE(lit.count({ e[2], e[3] }));
        for (auto [x, y] : lit) {
            // Distance across the major axis from the true line is at most half a pixel.
            const double dx = e[2] - e[0];
            const double dy = e[3] - e[1];
            const double across =
                std::abs(dx) >= std::abs(dy) ? y - (e[1] + dy * (x - e[0]) / dx) : x - (e[0] + dx * (y - e[1]) / dy);
            EXPECT_LE(std::abs(across), 0.5) << x << "," << y;
        }
    }
}

TEST(DrawContext, DottedPenLightsEverySecondPixelFromTheStart) {
    Canvas canvas;
    DrawPen dotted(DrawPenStyle::dot, 1, 0);
    canvas->selectPen(&dotted);
    line(canvas, 3, 4, 12, 4);
    EXPECT_EQ(canvas.other(), (Pixels { { 3, 4 }, { 5, 4 }, { 7, 4 }, { 9, 4 }, { 11, 4 } }));
}

TEST(DrawContext, NotXorDrawingTwiceRestoresEveryPixel) {
    Canvas canvas(32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x)
            canvas.surface->setPixel(x, y, drawOpaque(static_cast<DrawColor>(x * 7919 + y * 104729)));
    }
    const std::vector<std::uint32_t> before = canvas.words();
    DrawPen thin(DrawPenStyle::solid, 1, 0x123456);
    DrawPen wide(DrawPenStyle::solid, 5, 0x00FF00);
    canvas->setRop2(DrawRop2::notXorPen);
    DrawBrush fill(0x445566);
    canvas->selectBrush(&fill);
    const DrawPoint triangle[] { { 2, 2 }, { 28, 6 }, { 9, 27 } };
    for (DrawPen* pen : { &thin, &wide }) {
        canvas->selectPen(pen);
        for (int pass = 0; pass < 2; ++pass) {
            line(canvas, 1, 1, 30, 20);
            canvas->polygon(triangle, 3);
            canvas->arc({ 4, 4, 25, 17 });
            canvas->invertRect({ 3, 3, 20, 20 });
            if (pass == 0) {
                EXPECT_NE(canvas.words(), before);
            }
        }
        EXPECT_EQ(canvas.words(), before);
    }
}

TEST(DrawContext, MergePenOrsTheColourOntoThePixels) {
    Canvas canvas(8, 8, 0x0000F0);
    DrawPen pen(DrawPenStyle::solid, 1, 0x10000F);
    canvas->selectPen(&pen);
    canvas->setRop2(DrawRop2::mergePen);
    line(canvas, 0, 0, 4, 0);
    EXPECT_EQ(canvas.at(0, 0), 0x1000FFu);
}

TEST(DrawContext, RectanglesExcludeTheirRightAndBottomEdges) {
    Canvas canvas;
    DrawBrush brush(red);
    canvas->fillRect({ 2, 3, 6, 5 }, &brush);
    Pixels expected;
    for (int y = 3; y < 5; ++y)
        for (int x = 2; x < 6; ++x) expected.insert({ x, y });
    EXPECT_EQ(canvas.other(), expected);

    Canvas shape;
    shape->selectPen(DrawPen::nullPen());
    shape->selectBrush(&brush);
    const DrawPoint box[] { { 2, 3 }, { 6, 3 }, { 6, 5 }, { 2, 5 } };
    shape->polygon(box, 4);
    EXPECT_EQ(shape.other(), expected);
    shape->fillRect({ 10, 10, 10, 20 }, &brush);
    shape->fillRect({ 10, 10, 5, 20 }, &brush);
    EXPECT_EQ(shape.other(), expected);
}

TEST(DrawContext, WideFlatPensCoverTheirWidthBetweenTheEnds) {
    Canvas canvas;
    DrawPen pen(DrawPenStyle::solid, 3, 0, true);
    canvas->selectPen(&pen);
    line(canvas, 2, 10, 22, 10);
    Pixels expected;
    for (int y = 9; y <= 11; ++y)
        for (int x = 2; x < 22; ++x) expected.insert({ x, y });
    EXPECT_EQ(canvas.other(), expected);
}

TEST(DrawContext, DrawingStaysInsideTheClipAndMovesWithTheOrigin) {
    Canvas canvas;
    DrawRegion clip({ 0, 0, 5, 5 });
    clip.unionRect({ 10, 0, 15, 5 });
    canvas->setOrigin(3, 2);
    canvas->selectClipRegion(&clip);
    DrawBrush brush(red);
    canvas->fillRect({ -100, -100, 100, 100 }, &brush);
    Pixels expected;
    for (int y = 2; y < 7; ++y)
        for (int x : { 3, 4, 5, 6, 7, 13, 14, 15, 16, 17 }) expected.insert({ x, y });
    EXPECT_EQ(canvas.other(), expected);

    // A system clip (surface coordinates) narrows whatever the program selects.
    Canvas painted;
    const DrawRegion update({ 0, 0, 4, 30 });
    painted->setSystemClip(&update);
    painted->selectClipRect({ 2, 0, 40, 30 });
    line(painted, 0, 1, 40, 1);
    EXPECT_EQ(painted.other(), (Pixels { { 2, 1 }, { 3, 1 } }));
    EXPECT_EQ(painted->getPixel(1, 1), DrawContext::invalidColor);
    EXPECT_EQ(painted->getPixel(3, 1), 0u);
}

TEST(DrawContext, EmptyClipDrawsNothing) {
    Canvas canvas;
    canvas->selectClipRect({ 5, 5, 5, 9 });
    DrawBrush brush(red);
    canvas->fillRect({ 0, 0, 40, 30 }, &brush);
    line(canvas, 0, 0, 30, 20);
    canvas->textOut(0, 0, "Tarvex");
    EXPECT_TRUE(canvas.other().empty());
}

TEST(DrawContext, LinesFarOutsideTheSurfaceCostNothingAndDrawTheirVisiblePart) {
    Canvas canvas;
    line(canvas, -2000000000, 3, 2000000000, 3);
    EXPECT_EQ(canvas.other().size(), 40u);
}

TEST(DrawContext, ScrollMovesPixelsAndReportsWhatItUncovered) {
    Canvas canvas(10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) canvas.surface->setPixel(x, y, drawOpaque(static_cast<DrawColor>(y * 10 + x)));
    DrawRegion uncovered;
    canvas->scroll({ 2, 2, 8, 8 }, 0, -2, &uncovered);
    EXPECT_EQ(canvas.at(3, 2), 43u);
    EXPECT_EQ(canvas.at(3, 5), 73u);
    EXPECT_EQ(canvas.at(3, 8), 83u) << "outside the rectangle nothing moves";
    EXPECT_EQ(uncovered.getBounds(), (DrawRect { 2, 6, 8, 8 }));

    canvas->scroll({ 0, 0, 10, 10 }, 3, 1, &uncovered);
    EXPECT_EQ(canvas.at(5, 3), 42u);
    DrawRegion expected({ 0, 0, 10, 1 });
    expected.unionRect({ 0, 0, 3, 10 });
    EXPECT_TRUE(uncovered.equals(expected));
}

TEST(DrawContext, BlitsCopyStretchKeyAndBlend) {
    std::unique_ptr<DrawSurface> picture = DrawSurface::create(2, 2);
    picture->setPixel(0, 0, drawOpaque(red));
    picture->setPixel(1, 0, drawOpaque(0x00FF00));
    picture->setPixel(0, 1, drawOpaque(0x0000FF));
    picture->setPixel(1, 1, 0x80000000u);  // half-transparent black
    Canvas canvas(10, 10);
    canvas->stretchBlt({ 0, 0, 4, 4 }, picture.get(), { 0, 0, 2, 2 });
    EXPECT_EQ(canvas.at(1, 1), red);
    EXPECT_EQ(canvas.at(2, 1), 0x00FF00u);
    EXPECT_EQ(canvas.at(3, 2), 0u);

    Canvas keyed(4, 4);
    keyed->transparentBlt({ 0, 0, 2, 2 }, picture.get(), { 0, 0, 2, 2 }, 0x00FF00);
    EXPECT_EQ(keyed.at(0, 0), red);
    EXPECT_EQ(keyed.at(1, 0), white);

    Canvas blended(4, 4);
    blended->alphaBlt({ 0, 0, 2, 2 }, picture.get(), { 0, 0, 2, 2 });
    EXPECT_EQ(blended.at(0, 1), 0x0000FFu);
    EXPECT_EQ(blended.at(1, 1), 0x7F7F7Fu);
}

TEST(DrawContext, OpaqueTextSitsOnABoxOfItsWidthAndCellHeight) {
    Canvas canvas(120, 40);
    DrawLogFont description;
    description.height = -16;
    description.setFaceName("Arial");
    DrawFont font(description);
    canvas->selectFont(&font);
    canvas->setBkColor(red);
    canvas->setBkMode(DrawBkMode::opaque);
    canvas->setTextAlign(DrawTextAlign::baseline);
    canvas->textOut(5, 20, "Tarvex");
    const DrawTextMetrics& metrics = font.getMetrics();
    const int width = font.getTextWidth("Tarvex");
    EXPECT_EQ(canvas.at(5, 20 - metrics.ascent), red);
    EXPECT_EQ(canvas.at(5 + width - 1, 20 + metrics.descent - 1), red);
    EXPECT_EQ(canvas.at(5 + width, 20), white);
    EXPECT_EQ(canvas.at(5, 20 + metrics.descent), white);
    // The text itself is drawn in the text colour (black) over the box.
    bool dark = false;
    for (auto [x, y] : canvas.other(red)) dark = dark || (canvas.at(x, y) == 0 && y < 20);
    EXPECT_TRUE(dark);
}

// Coordinates near the ends of the integer range neither overflow (the
// sanitizers would stop the test) nor draw anything wrong.
TEST(DrawContext, ExtremeCoordinatesAreSafe) {
    constexpr int low = INT32_MIN;
    constexpr int high = INT32_MAX;
    Canvas canvas(8, 8);
    canvas->setOrigin(3, 3);
    DrawBrush brush(red);
    canvas->selectBrush(&brush);
    DrawPen wide(DrawPenStyle::solid, 4, 0);
    canvas->selectPen(&wide);
    const DrawPoint far[] { { low, low }, { high, low }, { high, high } };
    canvas->polygon(far, 3);
    line(canvas, low, high, high, low);
    canvas->ellipse({ low, low, high, high });
    canvas->textOut(high, high, "Tarvex");
    canvas->setPixel(low, high, 0);
    canvas->stretchBlt({ low, low, high, high }, canvas.surface.get(), { low, low, high, high });
    DrawRegion uncovered;
    canvas->scroll({ low, low, high, high }, high, low, &uncovered);
    canvas->selectClipRect({ low, low, high, high });
    canvas->fillRect({ low, low, high, high }, &brush);
    EXPECT_TRUE(canvas.other(red).empty());
}

// A clip only takes pixels away: under a clip of one or several rectangles a
// line lights exactly the pixels it lights without one that lie in the clip,
// whichever way it runs, wherever the origin lies, whatever the pen combines.
TEST(DrawContext, ClippedLinesLightTheirUnclippedPixelsThatLieInTheClip) {
    struct Line {
        const char* name;
        int x0, y0, x1, y1;
    };
    const Line lines[] {
        { "right", 1, 6, 37, 6 },        { "left", 37, 6, 1, 6 },
        { "down", 9, 0, 9, 29 },         { "up", 9, 29, 9, 0 },
        { "one pixel", 12, 12, 12, 13 }, { "shallow", 0, 3, 39, 17 },
        { "steep back", 30, 29, 24, 0 }, { "far out", -5000, 11, 5000, 11 },
    };
    std::vector<std::pair<const char*, std::vector<DrawRect>>> clips {
        { "one rectangle", { { 4, 2, 20, 25 } } },
        { "one holding everything", { { -10, -10, 60, 60 } } },
        { "two side by side", { { 0, 0, 8, 30 }, { 11, 0, 40, 30 } } },
        { "three stacked", { { 0, 0, 40, 5 }, { 5, 8, 30, 14 }, { 0, 20, 40, 24 } } },
        { "a single pixel", { { 9, 6, 10, 7 } } },
        { "outside", { { 100, 100, 120, 120 } } },
    };
    const DrawPoint origins[] { { 0, 0 }, { 3, -2 } };
    for (const DrawRop2 rop : { DrawRop2::copyPen, DrawRop2::notXorPen }) {
        for (const bool dotted : { false, true }) {
            DrawPen pen(dotted ? DrawPenStyle::dot : DrawPenStyle::solid, 1, red);
            for (const DrawPoint origin : origins) {
                for (const Line& l : lines) {
                    Canvas plain;
                    plain->setOrigin(origin.x, origin.y);
                    plain->selectPen(&pen);
                    plain->setRop2(rop);
                    line(plain, l.x0, l.y0, l.x1, l.y1);
                    for (const auto& [clipName, rects] : clips) {
                        DrawRegion region;
                        for (const DrawRect& r : rects) region.unionRect(r);
                        Canvas clipped;
                        clipped->setOrigin(origin.x, origin.y);
                        clipped->selectPen(&pen);
                        clipped->setRop2(rop);
                        clipped->selectClipRegion(&region);
                        line(clipped, l.x0, l.y0, l.x1, l.y1);
                        std::vector<std::uint32_t> expected = plain.words();
                        const std::vector<std::uint32_t> untouched = Canvas().words();
                        for (int y = 0; y < 30; ++y)
                            for (int x = 0; x < 40; ++x)
                                if (!region.contains(x - origin.x, y - origin.y))
                                    expected[static_cast<std::size_t>(y * 40 + x)] =
                                        untouched[static_cast<std::size_t>(y * 40 + x)];
                        EXPECT_EQ(clipped.words(), expected)
                            << l.name << " under " << clipName << (dotted ? ", dotted" : "")
                            << (rop == DrawRop2::copyPen ? "" : ", not-xor") << ", origin " << origin.x << ","
                            << origin.y;
                    }
                }
            }
        }
    }
}

// Lines along an axis light every pixel from the start up to the end, in
// either direction, in the pen's colour combined as the raster mode says.
TEST(DrawContext, AxisLinesLightTheirWholeSpanInTheRasterModesColour) {
    struct Case {
        int x0, y0, x1, y1;
        Pixels lit;
    };
    const Case cases[] {
        { 3, 4, 9, 4, litBetween({ 3, 4 }, { 8, 4 }) },       { 9, 4, 3, 4, litBetween({ 4, 4 }, { 9, 4 }) },
        { 5, 2, 5, 7, litBetween({ 5, 2 }, { 5, 6 }) },       { 5, 7, 5, 2, litBetween({ 5, 3 }, { 5, 7 }) },
        { 0, 29, 40, 29, litBetween({ 0, 29 }, { 39, 29 }) },
    };
    const DrawColor ground { 0x00FF00 };
    struct Mode {
        DrawRop2 rop;
        DrawColor shown;
    };
    for (const Mode mode : { Mode { DrawRop2::copyPen, red }, Mode { DrawRop2::mergePen, 0xFFFF00 },
                             Mode { DrawRop2::notXorPen, 0x00FF00 ^ 0xFFFFFF ^ red } }) {
        for (const Case& c : cases) {
            Canvas canvas(40, 30, ground);
            DrawPen pen(DrawPenStyle::solid, 1, red);
            canvas->selectPen(&pen);
            canvas->setRop2(mode.rop);
            line(canvas, c.x0, c.y0, c.x1, c.y1);
            EXPECT_EQ(canvas.other(ground), c.lit) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
            for (auto [x, y] : c.lit) EXPECT_EQ(canvas.at(x, y), mode.shown) << x << "," << y;
        }
    }
}

// Separate polylines light what their lines light one by one, in order:
// vertical lines in neighbouring columns (as a waveform hands them) too,
// whichever way they run, between slanted ones, under a clip, not-xor.
TEST(DrawContext, PolyPolylinesLightWhatTheirLinesLightOneByOne) {
    const std::vector<DrawPoint> points {
        { 3, 5 },  { 3, 20 },  { 4, 20 }, { 4, 6 },  { 5, 9 },   { 5, 10 }, { 6, 12 }, { 6, 12 },
        { 7, 0 },  { 7, 29 },  { 9, 4 },  { 9, 14 }, { 10, 14 }, { 10, 3 }, { 10, 3 }, { 18, 9 },
        { 11, 2 }, { 11, 25 }, { 12, 8 }, { 12, 9 }, { 11, 5 },  { 11, 7 }, { 2, 28 }, { 30, 1 },
    };
    const std::vector<int> counts(points.size() / 2, 2);
    struct Case {
        const char* name;
        std::vector<DrawRect> clip;
        DrawRop2 rop;
    };
    const Case cases[] {
        { "no clip", {}, DrawRop2::copyPen },
        { "no clip, not-xor", {}, DrawRop2::notXorPen },
        { "two rectangles", { { 0, 0, 6, 30 }, { 8, 10, 40, 18 } }, DrawRop2::copyPen },
        { "two rectangles, not-xor", { { 0, 0, 6, 30 }, { 8, 10, 40, 18 } }, DrawRop2::notXorPen },
        { "a single pixel", { { 4, 12, 5, 13 } }, DrawRop2::copyPen },
    };
    for (const DrawPoint origin : { DrawPoint { 0, 0 }, DrawPoint { 2, -3 } }) {
        for (const Case& c : cases) {
            DrawRegion region;
            for (const DrawRect& r : c.clip) region.unionRect(r);
            DrawPen pen(DrawPenStyle::solid, 1, red);
            Canvas together;
            Canvas apart;
            for (Canvas* canvas : { &together, &apart }) {
                (*canvas)->setOrigin(origin.x, origin.y);
                (*canvas)->selectPen(&pen);
                (*canvas)->setRop2(c.rop);
                if (!c.clip.empty()) (*canvas)->selectClipRegion(&region);
            }
            together->polyPolyline(points.data(), counts.data(), static_cast<int>(counts.size()));
            for (std::size_t i = 0; i < points.size(); i += 2)
                line(apart, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
            EXPECT_EQ(together.words(), apart.words()) << c.name << ", origin " << origin.x << "," << origin.y;
            EXPECT_NE(together.words(), Canvas().words()) << c.name;
        }
    }
}

// A waveform's long run of neighbouring columns, drawn several columns at a
// time, lights what its lines light one by one: at every width of run (the
// columns left over after whole groups included), under clips that cut it.
TEST(DrawContext, LongColumnRunsLightWhatTheirLinesLightOneByOne) {
    std::srand(73);
    for (const int columns : { 1, 3, 4, 5, 8, 11, 37 }) {
        std::vector<DrawPoint> points;
        for (int x = 1; x <= columns; ++x) {
            const int from = std::rand() % 30;
            int to = std::rand() % 30;
            if (to == from) to = (from + 7) % 30;
            points.push_back({ x, from });
            points.push_back({ x, to });
        }
        const std::vector<int> counts(points.size() / 2, 2);
        for (const std::vector<DrawRect>& clip : { std::vector<DrawRect> {}, std::vector<DrawRect> { { 3, 2, 30, 25 } },
                                                   std::vector<DrawRect> { { 0, 0, 6, 30 }, { 8, 10, 40, 18 } } }) {
            DrawRegion region;
            for (const DrawRect& r : clip) region.unionRect(r);
            DrawPen pen(DrawPenStyle::solid, 1, red);
            Canvas together;
            Canvas apart;
            for (Canvas* canvas : { &together, &apart }) {
                (*canvas)->selectPen(&pen);
                if (!clip.empty()) (*canvas)->selectClipRegion(&region);
            }
            together->polyPolyline(points.data(), counts.data(), static_cast<int>(counts.size()));
            for (std::size_t i = 0; i < points.size(); i += 2)
                line(apart, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
            EXPECT_EQ(together.words(), apart.words()) << columns << " columns, " << clip.size() << " clip rectangles";
        }
    }
}

// Column spans light what the lines from each column's top to its bottom
// light one by one: columns left out (bottom above top) and empty ones (top
// at bottom) light nothing, under clips that cut the run, not-xor, a moved
// origin, and a dotted pen, which draws the lines themselves.
TEST(DrawContext, ColumnSpansLightWhatTheirLinesLightOneByOne) {
    std::srand(74);
    for (const int columns : { 1, 4, 5, 13, 37 }) {
        std::vector<int> tops;
        std::vector<int> bottoms;
        for (int i = 0; i < columns; ++i) {
            const int top = std::rand() % 30 - 2;
            const int kind = std::rand() % 5;
            tops.push_back(top);
            bottoms.push_back(kind == 0 ? top - 1 - std::rand() % 3 : kind == 1 ? top : top + std::rand() % 20);
        }
        struct Case {
            std::vector<DrawRect> clip;
            DrawRop2 rop;
            DrawPenStyle style;
        };
        const Case cases[] {
            { {}, DrawRop2::copyPen, DrawPenStyle::solid },
            { { { 3, 2, 30, 25 } }, DrawRop2::copyPen, DrawPenStyle::solid },
            { { { 0, 0, 6, 30 }, { 8, 10, 40, 18 } }, DrawRop2::notXorPen, DrawPenStyle::solid },
            { { { 0, 0, 6, 30 } }, DrawRop2::copyPen, DrawPenStyle::dot },
        };
        // The origin's move and the spans' own (dy) add up.
        for (const auto& [origin, dy] :
             { std::pair { DrawPoint { 0, 0 }, 0 }, std::pair { DrawPoint { 2, -3 }, 0 },
               std::pair { DrawPoint { 0, 0 }, 4 }, std::pair { DrawPoint { 2, -3 }, -6 } }) {
            for (const Case& c : cases) {
                DrawRegion region;
                for (const DrawRect& r : c.clip) region.unionRect(r);
                DrawPen pen(c.style, 1, red);
                Canvas spans;
                Canvas apart;
                for (Canvas* canvas : { &spans, &apart }) {
                    (*canvas)->setOrigin(origin.x, origin.y);
                    (*canvas)->selectPen(&pen);
                    (*canvas)->setRop2(c.rop);
                    if (!c.clip.empty()) (*canvas)->selectClipRegion(&region);
                }
                spans->columnSpans(1, tops.data(), bottoms.data(), columns, dy);
                for (int i = 0; i < columns; ++i)
                    if (bottoms[static_cast<std::size_t>(i)] >= tops[static_cast<std::size_t>(i)])
                        line(apart, 1 + i, tops[static_cast<std::size_t>(i)] + dy, 1 + i,
                             bottoms[static_cast<std::size_t>(i)] + dy);
                EXPECT_EQ(spans.words(), apart.words())
                    << columns << " columns, " << c.clip.size() << " clip rectangles, origin " << origin.x << ","
                    << origin.y << ", moved by " << dy;
            }
        }
    }
}

// A loud waveform lights every column of most of its rows, and those rows are
// written whole: the rows every column shares, the ones only some reach, a
// column left out, clips that cut the shared rows, and a moved origin light
// what the lines light one by one.
TEST(DrawContext, LoudColumnRunsLightTheRowsAllTheirColumnsShareAndNoMore) {
    struct Case {
        const char* name;
        std::vector<int> tops;
        std::vector<int> bottoms;
        std::vector<DrawRect> clip;
    };
    std::vector<int> wideTops;
    std::vector<int> wideBottoms;
    for (int i = 0; i < 33; ++i) {
        wideTops.push_back(2 + i % 3);
        wideBottoms.push_back(27 - (i * 5) % 4);
    }
    const Case cases[] {
        { "one column", { 4 }, { 20 }, {} },
        { "shared rows", wideTops, wideBottoms, {} },
        { "one short column", { 1, 1, 10, 1, 1, 1, 1, 1, 1 }, { 28, 28, 12, 28, 28, 28, 28, 28, 28 }, {} },
        { "a column left out", { 1, 1, 1, 9, 1, 1, 1, 1, 1, 1 }, { 28, 28, 28, 3, 28, 28, 28, 28, 28, 28 }, {} },
        { "clips across the shared rows", wideTops, wideBottoms, { { 0, 0, 9, 12 }, { 12, 6, 30, 30 } } },
    };
    for (const DrawPoint origin : { DrawPoint { 0, 0 }, DrawPoint { 3, -2 } }) {
        for (const Case& c : cases) {
            DrawRegion region;
            for (const DrawRect& r : c.clip) region.unionRect(r);
            DrawPen pen(DrawPenStyle::solid, 1, red);
            Canvas spans;
            Canvas apart;
            for (Canvas* canvas : { &spans, &apart }) {
                (*canvas)->setOrigin(origin.x, origin.y);
                (*canvas)->selectPen(&pen);
                if (!c.clip.empty()) (*canvas)->selectClipRegion(&region);
            }
            const int columns = static_cast<int>(c.tops.size());
            spans->columnSpans(2, c.tops.data(), c.bottoms.data(), columns, 0);
            for (std::size_t i = 0; i < c.tops.size(); ++i)
                if (c.bottoms[i] >= c.tops[i])
                    line(apart, 2 + static_cast<int>(i), c.tops[i], 2 + static_cast<int>(i), c.bottoms[i]);
            EXPECT_EQ(spans.words(), apart.words()) << c.name << ", origin " << origin.x << "," << origin.y;
            EXPECT_FALSE(spans.other().empty()) << c.name;
        }
    }
}

// A blit without stretching puts source pixel (sx, sy) at the destination
// pixel as far from the destination's corner as it is from the source
// rectangle's: wherever the source rectangle runs past the picture (nothing
// there), under a clip of two rectangles and a moved origin, in every mode,
// and from the target itself (read as it was before).
TEST(DrawContext, UnstretchedBlitsPutEachSourcePixelOneForOne) {
    const auto pictureWord = [](int x, int y) {
        // Opaque, transparent (every fourth) and half-transparent pixels that tell their places apart.
        const std::uint32_t alpha = (x + y) % 4 == 0 ? 0u : (x + y) % 4 == 1 ? 0x80u : 0xFFu;
        const std::uint32_t level = std::min<std::uint32_t>(alpha, static_cast<std::uint32_t>(x * 13 + y * 5));
        return alpha << 24 | level << 16 | (alpha == 0xFF ? 0x40u : 0u) << 8 | std::min(alpha, 0x33u);
    };
    std::unique_ptr<DrawSurface> picture = DrawSurface::create(12, 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x) picture->setPixel(x, y, pictureWord(x, y));
    const std::uint32_t keyWord = picture->getPixel(5, 2);
    const DrawColor key = keyWord & 0xFFFFFFu;
    ASSERT_EQ(keyWord >> 24, 0xFFu);
    struct Case {
        const char* name;
        DrawRect destination;
        DrawRect source;
    };
    const Case cases[] {
        { "inside", { 4, 3, 14, 10 }, { 1, 1, 11, 8 } },
        { "past the picture's right and bottom", { 20, 14, 32, 26 }, { 6, 4, 18, 16 } },
        { "before the picture's left and top", { 0, 0, 10, 8 }, { -4, -3, 6, 5 } },
        { "past the surface", { 33, 25, 45, 34 }, { 0, 0, 12, 9 } },
    };
    DrawRegion clip;
    clip.unionRect({ 0, 0, 17, 30 });
    clip.unionRect({ 21, 5, 40, 22 });
    for (const Case& c : cases) {
        for (int mode = 0; mode < 3; ++mode) {
            Canvas canvas;
            canvas->setOrigin(1, 2);
            canvas->selectClipRegion(&clip);
            std::vector<std::uint32_t> expected = canvas.words();
            const DrawRect area = c.destination.offsetBy(1, 2);
            for (int y = area.top; y < area.bottom; ++y) {
                for (int x = area.left; x < area.right; ++x) {
                    const int sx = c.source.left + (x - area.left);
                    const int sy = c.source.top + (y - area.top);
                    if (x >= 40 || y >= 30 || sx < 0 || sy < 0 || sx >= 12 || sy >= 9) continue;
                    if (!clip.contains(x - 1, y - 2)) continue;
                    std::uint32_t& word = expected[static_cast<std::size_t>(y * 40 + x)];
                    const std::uint32_t from = pictureWord(sx, sy);
                    if (mode == 0) word = from;
                    if (mode == 1 && from != keyWord) word = from;
                    if (mode == 2) {
                        std::uint32_t blended = 0;
                        const std::uint32_t alpha = from >> 24;
                        for (int shift = 0; shift < 32; shift += 8) {
                            const std::uint32_t s = (from >> shift) & 0xFF;
                            const std::uint32_t d = (word >> shift) & 0xFF;
                            blended |= std::min<std::uint32_t>(0xFF, s + (d * (0xFF - alpha) + 127) / 0xFF) << shift;
                        }
                        word = blended;
                    }
                }
            }
            if (mode == 0) canvas->stretchBlt(c.destination, picture.get(), c.source);
            if (mode == 1) canvas->transparentBlt(c.destination, picture.get(), c.source, key);
            if (mode == 2) canvas->alphaBlt(c.destination, picture.get(), c.source);
            EXPECT_EQ(canvas.words(), expected) << c.name << ", mode " << mode;
        }
    }
    // From the target itself: the rows read are those before the copy.
    Canvas canvas(12, 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x) canvas.surface->setPixel(x, y, pictureWord(x, y) | 0xFF000000u);
    canvas->bitBlt(2, 1, 10, 8, canvas.surface.get(), 0, 0);
    for (int y = 1; y < 9; ++y)
        for (int x = 2; x < 12; ++x)
            EXPECT_EQ(canvas.surface->getPixel(x, y), pictureWord(x - 2, y - 1) | 0xFF000000u) << x << "," << y;
}

// A clip is the surface, the system clip and the selected clip (moved by the
// origin) together, however each was given: a fill lights exactly the pixels
// of that intersection, and the context answers it as its clip region.
TEST(DrawContext, TheClipIsTheIntersectionOfSurfaceSystemAndSelectedClips) {
    struct Case {
        const char* name;
        std::vector<DrawRect> system;  // none: no system clip
        std::vector<DrawRect> selected;  // none: no selected clip
        bool selectAsRect;
        DrawPoint origin;
    };
    constexpr int far { 1 << 30 };
    const std::vector<Case> cases {
        { "no clip at all", {}, {}, false, { 0, 0 } },
        { "a rectangle", {}, { { 3, 4, 20, 12 } }, true, { 0, 0 } },
        { "a rectangle as a region", {}, { { 3, 4, 20, 12 } }, false, { 0, 0 } },
        { "a rectangle moved by the origin", {}, { { 3, 4, 20, 12 } }, true, { 5, -2 } },
        { "a rectangle beyond the surface", {}, { { 30, 20, 60, 50 } }, true, { 0, 0 } },
        { "a rectangle far away on every side", {}, { { -far, -far, far, far } }, true, { 7, 3 } },
        { "an empty rectangle", {}, { { 9, 9, 9, 20 } }, true, { 0, 0 } },
        { "a system rectangle and a rectangle", { { 0, 0, 15, 30 } }, { { 10, 2, 30, 9 } }, true, { 1, 1 } },
        { "a system rectangle apart from the selected one",
          { { 0, 0, 5, 5 } },
          { { 10, 10, 20, 20 } },
          true,
          { 0, 0 } },
        { "a system clip of two rectangles",
          { { 0, 0, 8, 30 }, { 20, 0, 30, 30 } },
          { { 4, 4, 25, 20 } },
          true,
          { 0, 0 } },
        { "a selected region of two rectangles",
          { { 2, 2, 38, 28 } },
          { { 0, 0, 6, 6 }, { 10, 10, 16, 16 } },
          false,
          { 3, 0 } },
        { "an empty system clip", { { 4, 4, 4, 4 } }, { { 0, 0, 40, 30 } }, true, { 0, 0 } },
    };
    DrawBrush brush(red);
    for (const Case& c : cases) {
        Canvas canvas;
        canvas->setOrigin(c.origin.x, c.origin.y);
        DrawRegion expected({ 0, 0, 40, 30 });
        if (!c.system.empty()) {
            DrawRegion system;
            for (const DrawRect& r : c.system) system.unionRect(r);
            canvas->setSystemClip(&system);
            expected.intersectRegion(system);
        }
        if (!c.selected.empty()) {
            DrawRegion selected;
            for (const DrawRect& r : c.selected) selected.unionRect(r);
            if (c.selectAsRect) {
                canvas->selectClipRect(c.selected.front());
            } else {
                canvas->selectClipRegion(&selected);
            }
            selected.translate(c.origin.x, c.origin.y);
            expected.intersectRegion(selected);
        }
        canvas->fillRect({ -far, -far, far, far }, &brush);
        Pixels lit;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                if (expected.contains(x, y)) lit.insert({ x, y });
        EXPECT_EQ(canvas.other(), lit) << c.name;
        DrawRegion answered = canvas->getClipRegion();
        answered.translate(c.origin.x, c.origin.y);
        EXPECT_TRUE(answered.equals(expected)) << c.name;
        // Selecting no clip gives back the system clip alone.
        canvas->selectClipRegion(nullptr);
        DrawRegion systemOnly({ 0, 0, 40, 30 });
        if (!c.system.empty()) {
            DrawRegion system;
            for (const DrawRect& r : c.system) system.unionRect(r);
            systemOnly.intersectRegion(system);
        }
        DrawRegion answeredAfter = canvas->getClipRegion();
        answeredAfter.translate(c.origin.x, c.origin.y);
        EXPECT_TRUE(answeredAfter.equals(systemOnly)) << c.name;
    }
}

// A window's views select one clip rectangle after another, often the one
// selected already, and the context passes over what would change nothing.
// Whatever was changed in between (the origin, the system clip, another kind
// of clip), a fill after the steps lights exactly the intersection the last
// state makes.
TEST(DrawContext, AClipSelectedAgainFollowsWhatChangedInBetween) {
    struct Step {
        enum Kind { rect, region, noClip, moveOrigin, system } kind;
        std::vector<DrawRect> rects;  // the rectangle, the region's or the system clip's
        DrawPoint origin;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const DrawRect inRight { 22, 2, 30, 10 };
    const std::vector<DrawRect> halves { { 0, 0, 20, 30 }, { 20, 0, 40, 30 } };
    const std::vector<DrawRect> bands { { 0, 0, 40, 5 }, { 0, 5, 10, 30 }, { 30, 5, 40, 30 } };
    const std::vector<DrawRect> apart { { 0, 0, 18, 30 }, { 20, 0, 40, 30 } };
    const std::vector<Case> cases {
        { "the same rectangle after the origin moved",
          { { Step::rect, { inRight }, {} }, { Step::moveOrigin, {}, { 5, 3 } }, { Step::rect, { inRight }, {} } } },
        { "the same rectangle after a region of two",
          { { Step::rect, { inRight }, {} },
            { Step::region, { { 0, 0, 6, 6 }, { 10, 10, 16, 16 } }, {} },
            { Step::rect, { inRight }, {} } } },
        { "the same rectangle after the clip was taken away",
          { { Step::rect, { inRight }, {} }, { Step::noClip, {}, {} }, { Step::rect, { inRight }, {} } } },
        { "the same rectangle after the system clip changed",
          { { Step::system, halves, {} },
            { Step::rect, { inRight }, {} },
            { Step::system, bands, {} },
            { Step::rect, { inRight }, {} } } },
        // The system rectangle that held the last clip holds this one no more.
        { "a system clip whose rectangle at the same place is another",
          { { Step::system, halves, {} }, { Step::rect, { inRight }, {} }, { Step::system, bands, {} } } },
        { "a rectangle in another part of the system clip",
          { { Step::system, halves, {} }, { Step::rect, { inRight }, {} }, { Step::rect, { { 3, 4, 12, 20 } }, {} } } },
        { "a rectangle across two parts of the system clip",
          { { Step::system, halves, {} },
            { Step::rect, { inRight }, {} },
            { Step::rect, { { 15, 4, 25, 20 } }, {} } } },
        // The clip of two parts gives way to one part again.
        { "a rectangle inside one part after one across two",
          { { Step::system, apart, {} },
            { Step::rect, { inRight }, {} },
            { Step::rect, { { 15, 4, 25, 20 } }, {} },
            { Step::rect, { { 24, 6, 32, 12 } }, {} } } },
    };
    auto apply = [](Canvas& canvas, const Step& step) {
        DrawRegion region;
        for (const DrawRect& r : step.rects) region.unionRect(r);
        switch (step.kind) {
        case Step::rect: canvas->selectClipRect(step.rects.front()); break;
        case Step::region: canvas->selectClipRegion(&region); break;
        case Step::noClip: canvas->selectClipRegion(nullptr); break;
        case Step::moveOrigin: canvas->setOrigin(step.origin.x, step.origin.y); break;
        case Step::system: canvas->setSystemClip(&region); break;
        }
    };
    DrawBrush brush(red);
    for (const Case& c : cases) {
        Canvas stepped;
        for (const Step& step : c.steps) apply(stepped, step);
        // What the last state clips to, worked out with regions: the surface, the last
        // system clip, and the last clip selected, moved by the last origin.
        DrawRegion expected({ 0, 0, 40, 30 });
        DrawPoint origin;
        const Step* clip = nullptr;
        for (const Step& step : c.steps) {
            if (step.kind == Step::moveOrigin) origin = step.origin;
            if (step.kind == Step::rect || step.kind == Step::region || step.kind == Step::noClip) clip = &step;
        }
        for (const Step& step : c.steps) {
            if (step.kind != Step::system) continue;
            DrawRegion system;
            for (const DrawRect& r : step.rects) system.unionRect(r);
            expected = DrawRegion({ 0, 0, 40, 30 });
            expected.intersectRegion(system);
        }
        if (clip && clip->kind != Step::noClip) {
            DrawRegion selected;
            for (const DrawRect& r : clip->rects) selected.unionRect(r);
            selected.translate(origin.x, origin.y);
            expected.intersectRegion(selected);
        }
        Pixels lit;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                if (expected.contains(x, y)) lit.insert({ x, y });
        stepped->fillRect({ -100, -100, 100, 100 }, &brush);
        EXPECT_FALSE(lit.empty()) << c.name;
        EXPECT_EQ(stepped.other(), lit) << c.name;
    }
}

// The pixels written directly reach cairo only through the surface's marks and flushes, which
// are put off to cairo's next use of the surface: cairo must still see every direct write, and
// a copy it took before one (here a recording, as a PDF page or a cached pattern takes) must
// keep the pixels as they were.
TEST(DrawContext, CairoSeesDirectWritesAndKeepsWhatItTookBeforeThem) {
    auto argbAt = [](cairo_surface_t* image, int x, int y) {
        cairo_surface_flush(image);
        const unsigned char* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
        return reinterpret_cast<const std::uint32_t*>(row)[x];
    };
    auto paintOnto = [](cairo_surface_t* target, cairo_surface_t* source) {
        cairo_t* cr = cairo_create(target);
        cairo_set_source_surface(cr, source, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
    };
    // A new surface is clear to cairo until its marks reach it.
    std::unique_ptr<DrawSurface> surface = DrawSurface::create(8, 8);
    auto context = std::make_unique<DrawContext>(surface.get());
    DrawBrush redBrush(red);
    context->fillRect({ 0, 0, 8, 8 }, &redBrush);
    cairo_surface_t* seen = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    paintOnto(seen, surface->getCairoSurface());
    EXPECT_EQ(argbAt(seen, 3, 3), drawOpaque(red));

    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    paintOnto(recording, surface->getCairoSurface());
    DrawBrush whiteBrush(white);
    context->fillRect({ 2, 2, 6, 6 }, &whiteBrush);
    EXPECT_EQ(surface->getPixel(3, 3), drawOpaque(white));
    cairo_surface_t* replayed = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    paintOnto(replayed, recording);
    EXPECT_EQ(argbAt(replayed, 3, 3), drawOpaque(red)) << "the recording keeps the pixels from before the write";
    paintOnto(seen, surface->getCairoSurface());
    EXPECT_EQ(argbAt(seen, 3, 3), drawOpaque(white));
    EXPECT_EQ(argbAt(seen, 0, 0), drawOpaque(red));
    cairo_surface_destroy(replayed);
    cairo_surface_destroy(recording);
    cairo_surface_destroy(seen);
}
