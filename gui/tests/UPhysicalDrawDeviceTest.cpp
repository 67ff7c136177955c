#include "gui/drawing/UFontMetrics.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/geometry/UPolygon.h"
#include "gui/tests/TestCanvas.h"
#include "platform/draw/DrawBrush.h"
#include "platform/draw/DrawContext.h"
#include "platform/draw/DrawFont.h"
#include "platform/draw/DrawPen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr DrawColor white { 0xFFFFFF };

void line(TestCanvas& canvas, int x0, int y0, int x1, int y1) {
    canvas->moveTo({ x0, y0 });
    canvas->lineTo({ x1, y1 });
}

}  // namespace

TEST(UPhysicalDrawDevice, OnePixelLinesDrawBothEndsWhenStraightAndLeaveOutTheLastWhenSlanted) {
    TestCanvas backwards;
    line(backwards, 10, 5, 2, 5);
    EXPECT_EQ(backwards.other(), span(2, 10, 5));
    EXPECT_TRUE(backwards->getPenPosition().equals({ 2, 5 }));

    TestCanvas vertical;
    line(vertical, 3, 9, 3, 4);
    EXPECT_EQ(vertical.other(), box(3, 4, 3, 9));

    TestCanvas slanted;
    line(slanted, 0, 0, 5, 5);
    EXPECT_EQ(slanted.other(), (Pixels { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 } }));

    TestCanvas point;
    line(point, 7, 7, 7, 7);
    EXPECT_EQ(point.other(), (Pixels { { 7, 7 } }));
}

TEST(UPhysicalDrawDevice, WidePensHaveFlatEndsAndAreNotExtended) {
    TestCanvas canvas;
    UPen pen(UColor::Named::black);
    pen.setWidth(3);
    canvas->setPen(pen);
    line(canvas, 0, 5, 20, 5);
    EXPECT_EQ(canvas.other(), box(0, 4, 19, 6));
}

TEST(UPhysicalDrawDevice, DottedLinesKeepTheirPhaseAcrossTheEdge) {
    TestCanvas canvas;
    UPen pen(UColor::Named::black);
    pen.setStyle(UPen::styleDotted);
    canvas->setPen(pen);
    // Pixels left of the surface are not there; the dots keep their phase.
    line(canvas, -3, 4, 6, 4);
    EXPECT_EQ(canvas.other(), (Pixels { { 1, 4 }, { 3, 4 }, { 5, 4 } }));

    TestCanvas shifted;
    shifted->getHDC()->setOrigin(5, 0);
    shifted->setPen(pen);
    line(shifted, -3, 4, 6, 4);
    // x = -1 lies on the surface now; negative x never get dots before it.
    EXPECT_EQ(shifted.other(), (Pixels { { 4, 4 }, { 6, 4 }, { 8, 4 }, { 10, 4 } }));

    TestCanvas slanted;
    slanted->setPen(pen);
    line(slanted, 0, 0, 8, 4);
    EXPECT_EQ(slanted.other(), (Pixels { { 0, 0 }, { 2, 1 }, { 4, 2 }, { 6, 3 }, { 8, 4 } }));
}

// The device keeps coordinates where 16-bit device coordinates can reach: a
// context origin far to the left, and a clip beyond the usual one, show what
// happens near the limits.
TEST(UPhysicalDrawDevice, CoordinatesAreClampedToTheSixteenBitRange) {
    const URect everywhere(-100000, -100000, 100000, 100000);
    TestCanvas frame(40, 20);
    frame->getHDC()->setOrigin(-31990, 0);
    frame->setClipRect(everywhere);
    frame->frameRect({ 0, 0, 40000, 10 });
    EXPECT_EQ(frame.row(0), span(0, 10, 0));
    EXPECT_EQ(frame.row(5), (Pixels { { 10, 5 } })) << "the right edge is at 32000";

    TestCanvas far(40, 20);
    far->getHDC()->setOrigin(-29990, 0);
    far->setClipRect(everywhere);
    line(far, 30001, 0, 30001, 19);
    line(far, 29995, -100000, 29995, -40000);
    EXPECT_TRUE(far.other().empty());
    line(far, -50000, 3, 50000, 3);
    EXPECT_EQ(far.other(), span(0, 10, 3)) << "both ends are clamped to 30000";

    TestCanvas clipped(40, 20);
    clipped->getHDC()->setOrigin(-29990, 0);
    line(clipped, -50000, 3, 50000, 3);
    EXPECT_EQ(clipped.other(), span(0, 9, 3)) << "a new device clips at 30000";

    TestCanvas text(60, 30);
    text->getHDC()->setOrigin(-32760, 0);
    text->setClipRect(everywhere);
    text->drawText("Tarvex", { 40000, 20 });
    text->drawText("Tarvex", { 32768, 20 });
    EXPECT_TRUE(text.other().empty());
    text->drawText("Tarvex", { 32767, 20 });
    EXPECT_FALSE(text.other().empty());

    TestCanvas slanted(40, 20);
    slanted->getHDC()->setOrigin(5, 5);
    line(slanted, -5, -5, 10, 10);
    EXPECT_FALSE(slanted.other().count({ 4, 4 })) << "slanted lines start inside (0, 0, 10000, 10000)";
    EXPECT_TRUE(slanted.other().count({ 5, 5 }));
}

TEST(UPhysicalDrawDevice, ClipRectanglesNarrowDrawingAndInvertedOnesAreEmpty) {
    TestCanvas canvas;
    canvas->setClipRect({ 10, 10, 5, 20 });
    URect stored;
    canvas->getClipRect(&stored);
    EXPECT_TRUE(stored.equals({ 5, 10, 5, 20 }));
    canvas->setBrushColorIndex(UColor::Named::red);
    canvas->fillRect({ 0, 0, 40, 30 });
    line(canvas, 0, 15, 39, 15);
    canvas->drawText("Tarvex", { 2, 20 });
    canvas->invertRect({ 0, 0, 40, 30 });
    EXPECT_TRUE(canvas.other().empty());

    canvas->setClipRect({ 4, 3, 8, 6 });
    canvas->fillRect({ 0, 0, 40, 30 });
    EXPECT_EQ(canvas.other(), box(4, 3, 7, 5));
    canvas->invertRect({ 0, 0, 6, 40 });
    EXPECT_EQ(canvas.at(4, 3), 0x00FFFFu);
}

TEST(UPhysicalDrawDevice, NotXorDrawingTwiceRestoresThePixels) {
    TestCanvas canvas;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            canvas.pixels()->setPixel(x, y, drawOpaque(static_cast<DrawColor>(x * 0x10305 + y * 0x3010)));
    const std::vector<std::uint32_t> before = canvas.words();
    UPen pen(UColor::Named::blue);
    pen.setMode(UPen::modeNotXor);
    canvas->setPen(pen);
    UPolygon triangle;
    triangle.moveTo({ 3, 3 });
    triangle.addPoint({ 30, 8 });
    triangle.addPoint({ 8, 25 });
    for (int pass = 0; pass < 2; ++pass) {
        canvas->frameRect({ 2, 2, 30, 20 });
        line(canvas, 1, 28, 37, 1);
        line(canvas, 5, 1, 5, 27);
        canvas->framePolygon(triangle);
        canvas->frameOval({ 6, 6, 33, 24 });
    }
    EXPECT_EQ(canvas.words(), before);
}

TEST(UPhysicalDrawDevice, AttributesAreMadeOnlyWhenTheyChange) {
    TestCanvas canvas;
    const int brushes = DrawBrush::getCreatedCount();
    const int pens = DrawPen::getCreatedCount();
    const int fonts = DrawFont::getCreatedCount();
    canvas->setBrushColorIndex(UColor::Named::red);
    canvas->fillRect({ 0, 0, 5, 5 });
    canvas->fillRect({ 5, 5, 10, 10 });
    EXPECT_EQ(DrawBrush::getCreatedCount() - brushes, 1);
    canvas->setBrush(UBrush(UColor::Named::green));
    canvas->fillRect({ 0, 0, 5, 5 });
    EXPECT_EQ(DrawBrush::getCreatedCount() - brushes, 2);

    line(canvas, 0, 0, 5, 5);
    canvas->frameRect({ 1, 1, 9, 9 });
    canvas->setPenColorIndex(UColor::Named::black);
    line(canvas, 0, 0, 5, 5);
    EXPECT_EQ(DrawPen::getCreatedCount() - pens, 1);

    UFont font(1, 12, 0, 0);
    canvas->setFont(font);
    canvas->getTextWidth("a");
    font.setColor(UColor(UColor::Named::red));
    font.setTextMode(UFont::textModeOpaque);
    canvas->setFont(font);
    canvas->drawText("b", { 0, 20 });
    EXPECT_EQ(DrawFont::getCreatedCount() - fonts, 1) << "colour and text mode are not part of the font";
    font.setSize(13);
    canvas->setFont(font);
    canvas->getTextWidth("a");
    EXPECT_EQ(DrawFont::getCreatedCount() - fonts, 2);

    canvas->resetAttributes();
    EXPECT_TRUE(canvas->getBrush().getColor().equals(UColor(UColor::Named::white)));
    EXPECT_EQ(canvas->getBrush().getStyle(), 0);
    canvas->fillRect({ 0, 0, 5, 5 });
    EXPECT_EQ(DrawBrush::getCreatedCount() - brushes, 3) << "a reset forgets what was selected";
}

// Each text call follows the font set last, however many calls the font it replaced served.
TEST(UPhysicalDrawDevice, EveryFontSetIsTheOneTheNextTextCallUses) {
    static const char sans[] = "DejaVu Sans";
    static const char sameName[] = "DejaVu Sans";
    static const char serif[] = "DejaVu Serif";
    struct Change {
        const char* name;
        UFont font;
        int made;
    };
    const UFont first(0, sans, 12, 0, 0);
    const Change changes[] {
        { "the same font", first, 0 },
        { "the same face in other characters", UFont(0, sameName, 12, 0, 0), 0 },
        { "another size", UFont(0, sans, 16, 0, 0), 1 },
        { "another style", UFont(0, sans, 12, UFont::styleBold, 0), 1 },
        { "another face", UFont(0, serif, 12, 0, 0), 1 },
        { "another character set", UFont(1, sans, 12, 0, 0), 1 },
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        TestCanvas canvas(80, 30);
        canvas->setFont(first);
        canvas->drawText("ab", { 0, 20 });
        canvas->getTextWidth("ab");
        const int fonts = DrawFont::getCreatedCount();
        canvas->setFont(change.font);
        const int width = canvas->getTextWidth("iiii");
        EXPECT_EQ(DrawFont::getCreatedCount() - fonts, change.made);
        TestCanvas fresh(80, 30);
        fresh->setFont(change.font);
        EXPECT_EQ(width, fresh->getTextWidth("iiii"));
    }
    TestCanvas canvas(80, 30);
    canvas->setFont(first);
    canvas->getTextWidth("ab");
    const int fonts = DrawFont::getCreatedCount();
    canvas->resetAttributes();
    canvas->getTextWidth("ab");
    EXPECT_EQ(DrawFont::getCreatedCount() - fonts, 1) << "a reset forgets the selected font";
}

// Fonts given as a whole description are told apart by the whole description.
TEST(UPhysicalDrawDevice, FontsFromDescriptionsAreComparedWhole) {
    TestCanvas canvas;
    DrawLogFont arial;
    arial.height = -12;
    arial.setFaceName("Arial");
    DrawLogFont courier = arial;
    courier.setFaceName("Courier New");
    UFont font(UFont::familyCharsetLogFont, reinterpret_cast<const char*>(&arial), 12, 0, 0);
    canvas->setFont(font);
    const int arialWidth = canvas->getTextWidth("iiii");
    font.setFace(UFont::familyCharsetLogFont, reinterpret_cast<const char*>(&courier));
    canvas->setFont(font);
    EXPECT_NE(canvas->getTextWidth("iiii"), arialWidth);
}

TEST(UPhysicalDrawDevice, TextIsPlacedInRectanglesByItsFlags) {
    struct Case {
        int flags;
        int margin;
    };
    const Case cases[] { { 0x21, 2 }, { 0x12, 3 }, { 0x00, 0 } };
    const URect rect(10, 5, 110, 35);
    for (const Case& c : cases) {
        TestCanvas canvas(120, 40);
        canvas->setFont(UFont(1, 12, 0, 0));
        UFontMetrics metrics;
        canvas->getFontMetrics(&metrics);
        const int width = canvas->getTextWidth("HH");
        canvas->drawTextInRect("HH", rect, c.flags, c.margin);
        const Pixels ink = canvas.other();
        ASSERT_FALSE(ink.empty());
        int left = 1000, right = -1, bottom = -1;
        for (auto [x, y] : ink) {
            left = std::min(left, x);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
        // "H" has no descender: its ink ends on the row above the baseline.
        int x = rect.left + (rect.getWidth() - width) / 2;
        int baseline = rect.top + (rect.getHeight() - metrics.descent - metrics.ascent) / 2 + metrics.ascent;
        if ((c.flags & 0x0F) == 1) x = rect.left + c.margin;
        if ((c.flags & 0x0F) == 2) x = rect.right - width - c.margin - 1;
        if ((c.flags & 0xF0) == 0x10) baseline = rect.top + metrics.ascent - metrics.descent;
        if ((c.flags & 0xF0) == 0x20) baseline = rect.bottom;
        EXPECT_EQ(bottom, baseline - 1) << std::hex << c.flags;
        EXPECT_GE(left, x) << std::hex << c.flags;
        EXPECT_LE(left, x + 2) << std::hex << c.flags;
        EXPECT_LE(right, x + width) << std::hex << c.flags;
    }
}

TEST(UPhysicalDrawDevice, TextMeasuresOfTheDefaultFont) {
    TestCanvas canvas;
    UFontMetrics metrics;
    canvas->getFontMetrics(&metrics);
    EXPECT_EQ(metrics.height, 14);
    EXPECT_EQ(metrics.ascent, 11);
    EXPECT_EQ(metrics.descent, 3);
    URect bounds;
    canvas->getTextBounds("Tarvex", &bounds);
    EXPECT_TRUE(bounds.equals({ 0, 0, 36, 14 }));

    const UFont arial(1, 12, 0, 0);
    // Another test of this program may have run the start-up hooks, which start measuring.
    stopTextMeasure();
    EXPECT_EQ(measureTextWidth(arial, "Tarvex"), unmeasuredTextWidth);
    startTextMeasure();
    EXPECT_EQ(measureTextWidth(arial, "Tarvex"), 36);
    measureTextBounds(arial, "Tarvex", &bounds);
    EXPECT_TRUE(bounds.equals({ 0, 0, 36, 14 }));
    measureFontMetrics(UFont(1, 16, UFont::styleBold, 0), &metrics);
    EXPECT_EQ(metrics.height, 19);
    stopTextMeasure();
    EXPECT_EQ(measureTextWidth(arial, "Tarvex"), unmeasuredTextWidth);
}

TEST(UPhysicalDrawDevice, SegmentsPolygonsAndOvals) {
    TestCanvas canvas;
    std::int32_t segments[] { 1, 1, 5, 1, 1, 3, 1, 7 };
    canvas->drawSegments(segments, 8);
    Pixels expected = span(1, 4, 1);
    for (int y = 3; y < 7; ++y) expected.insert({ 1, y });
    EXPECT_EQ(canvas.other(), expected) << "segments are separate lines without their last pixel";

    TestCanvas filled;
    UPolygon square;
    square.addRect({ 2, 2, 8, 6 });
    filled->setBrushColorIndex(UColor::Named::red);
    filled->fillPolygon(square);
    EXPECT_EQ(filled.other(), box(2, 2, 7, 5)) << "filled without outline, right and bottom left out";
    filled->drawPolygonLines(square);
    EXPECT_EQ(filled.at(8, 6), 0u);

    TestCanvas oval;
    oval->frameOval({ 0, 0, 11, 7 });
    const Pixels ring = oval.other();
    EXPECT_TRUE(ring.count({ 0, 3 }));
    EXPECT_TRUE(ring.count({ 10, 3 }));
    EXPECT_TRUE(ring.count({ 5, 0 }));
    EXPECT_TRUE(ring.count({ 5, 6 }));
    EXPECT_FALSE(ring.count({ 5, 3 }));
    EXPECT_FALSE(ring.count({ 11, 3 }));
}

TEST(UPhysicalDrawDevice, PatternBrushesTileFromTheRectangleAndStayInsideIt) {
    auto* tile = new UBitmap(UPoint(3, 2));
    tile->getHandle()->fill(drawOpaque(0x102030));
    tile->getHandle()->setPixel(1, 0, drawOpaque(0xC00000));
    TestCanvas canvas;
    canvas->setBrush(UBrush(tile));
    tile->release();
    canvas->fillRect({ 5, 4, 12, 9 });
    EXPECT_EQ(canvas.other(), box(5, 4, 11, 8));
    EXPECT_EQ(canvas.at(6, 4), 0xC00000u);
    EXPECT_EQ(canvas.at(9, 6), 0xC00000u);
    EXPECT_EQ(canvas.at(5, 4), 0x102030u);
    canvas->fillRect({ 20, 20, 22, 22 });
    EXPECT_EQ(canvas.at(21, 20), 0xC00000u);
}

TEST(UPhysicalDrawDevice, EraseInvertAndScroll) {
    TestCanvas canvas(20, 20, 0x000000);
    canvas->setBrushColorIndex(UColor::Named::red);
    canvas->eraseRect({ 2, 2, 6, 6 });
    EXPECT_EQ(canvas.other(0x000000), box(2, 2, 5, 5));
    EXPECT_EQ(canvas.at(3, 3), white);
    canvas->invertRect({ 0, 0, 4, 4 });
    EXPECT_EQ(canvas.at(3, 3), 0u);
    EXPECT_EQ(canvas.at(1, 1), white);
    canvas->scrollRect({ 0, 0, 20, 20 }, { 10, 10 });
    EXPECT_EQ(canvas.at(11, 11), white);
    EXPECT_EQ(canvas.at(15, 15), white);
    EXPECT_EQ(canvas.at(13, 13), 0u);
}

// The frame and lines drawn at once light the pixels that frameRect and one line after another
// light, leave the same pen and position, and draw in copy mode whatever the pen was before.
TEST(UPhysicalDrawDevice, FramedLinesLightWhatTheFrameAndEachLineLightAlone) {
    const UColor frame(UColor::Named::red);
    const UColor light(UColor::Named::gray10);
    const UColor dark(UColor::Named::blue);
    struct Case {
        const char* name;
        URect frame;
        std::vector<UPenLine> lines;
        UPoint origin;
        URect clip;
    };
    const URect whole(0, 0, 40, 30);
    const URect everywhere(-100000, -100000, 100000, 100000);
    const std::vector<Case> cases {
        { "a box and its bevel",
          { 2, 2, 20, 12 },
          { { { 3, 10 }, { 3, 3 }, light },
            { { 3, 3 }, { 17, 3 }, light },
            { { 4, 10 }, { 18, 10 }, dark },
            { { 18, 10 }, { 18, 3 }, dark } },
          { 0, 0 },
          whole },
        { "a frame alone", { 5, 5, 9, 25 }, {}, { 0, 0 }, whole },
        { "a frame a column wide", { 5, 5, 6, 25 }, {}, { 0, 0 }, whole },
        { "a frame a row high", { 5, 5, 30, 6 }, {}, { 0, 0 }, whole },
        { "a frame of one pixel lights nothing", { 5, 5, 6, 6 }, {}, { 0, 0 }, whole },
        { "an empty frame and lines every way",
          { 8, 8, 8, 20 },
          { { { 30, 4 }, { 10, 4 }, dark }, { { 12, 25 }, { 12, 6 }, light }, { { 20, 20 }, { 20, 20 }, dark } },
          { 0, 0 },
          whole },
        { "clipped",
          { 0, 0, 40, 30 },
          { { { 0, 15 }, { 39, 15 }, dark }, { { 20, 0 }, { 20, 29 }, light } },
          { 0, 0 },
          { 6, 4, 25, 18 } },
        { "past the frame limit",
          { 0, 2, 40000, 10 },
          { { { 31995, 12 }, { 31995, 20 }, dark } },
          { -31990, 0 },
          everywhere },
        { "past the line limit",
          { -40000, 2, 5, 10 },
          { { { -50000, 14 }, { 50000, 14 }, light }, { { 30001, 0 }, { 30001, 29 }, dark } },
          { -29990, 0 },
          everywhere },
        { "a slanted line among them",
          { 2, 2, 20, 12 },
          { { { 3, 3 }, { 17, 3 }, light }, { { 0, 0 }, { 9, 7 }, dark } },
          { 0, 0 },
          whole },
    };
    for (const Case& c : cases) {
        TestCanvas together;
        TestCanvas alone;
        for (TestCanvas* canvas : { &together, &alone }) {
            (*canvas)->getHDC()->setOrigin(c.origin.x, c.origin.y);
            (*canvas)->setClipRect(c.clip);
            UPen merging(UColor::Named::green);
            merging.setMode(UPen::modeMerge);
            (*canvas)->setPen(merging);
            line(*canvas, 0, 29, 39, 29);
        }
        together->drawFramedLines(c.frame, frame, c.lines.data(), static_cast<int>(c.lines.size()));
        alone->setPen(UPen(frame));
        alone->frameRect(c.frame);
        for (const UPenLine& one : c.lines) {
            alone->setPen(UPen(one.color));
            line(alone, one.from.x, one.from.y, one.to.x, one.to.y);
        }
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(together.at(x, y), alone.at(x, y)) << c.name << " at " << x << ", " << y;
        EXPECT_EQ(together->getPen().getColor().getRgb(), alone->getPen().getColor().getRgb()) << c.name;
        EXPECT_EQ(together->getPen().getMode(), UPen::modeCopy) << c.name;
        EXPECT_TRUE(together->getPenPosition().equals(alone->getPenPosition())) << c.name;
    }
}
