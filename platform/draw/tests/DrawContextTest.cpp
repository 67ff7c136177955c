#include "platform/draw/DrawContext.h"
#include "platform/draw/DrawBrush.h"
#include "platform/draw/DrawFont.h"
#include "platform/draw/DrawPen.h"
#include "platform/draw/DrawSurface.h"

#include <gtest/gtest.h>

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
