// Event drawing: box, bevel and fill by width, edge handles, labels and status marks.

#include "timeedit/PEventDrawing.h"
#include "collect/FSharedHolder.h"
#include "engine/MPartEvent.h"
#include "engine/MPartNode.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPen.h"
#include "gui/resources/UBitmap.h"
#include "gui/tests/TestCanvas.h"
#include "testsupport/ColourContrast.h"
#include "timeedit/PTrackColors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// A port on a test canvas that notes the texts and bitmaps drawn.
class NotingPort : public UDrawPort {
public:
    explicit NotingPort(TestCanvas& canvas, int width, int height)
        : UDrawPort(canvas.device, UPoint(0, 0), URect(0, 0, width, height)) { }
    void drawTextInRect(const char* text, const URect& rect, int flags, int margin) override {
        texts.push_back(text);
        textRects.push_back(rect);
        UDrawPort::drawTextInRect(text, rect, flags, margin);
    }
    void drawBitmapAt(UBitmap* bitmap, const UPoint& point, int mode) override {
        bitmaps.push_back(point);
        UDrawPort::drawBitmapAt(bitmap, point, mode);
    }
    std::vector<std::string> texts;
    std::vector<URect> textRects;
    std::vector<UPoint> bitmaps;
};

DrawColor rgbOf(const UColor& color) {
    return color.getRgb();
}

TEST(EventDrawingTest, ABoxIsFramedBevelledAndFilledWhenWideEnough) {
    const UColor fill = UColor::fromRgb(0x20C040);
    struct Case {
        int width;
        bool filled;
    };
    for (const Case& c : { Case { 2, false }, Case { 4, false }, Case { 5, false }, Case { 6, true } }) {
        TestCanvas canvas(20, 20);
        UDrawPort port(canvas.device, UPoint(0, 0), URect(0, 0, 20, 20));
        EXPECT_EQ(PEventDrawing::drawEventBox(true, false, port, URect(2, 2, 2 + c.width, 12), fill), c.filled)
            << c.width;
        EXPECT_EQ(canvas.at(2, 5), rgbOf(PEventDrawing::eventFrameColor())) << "the frame";
        if (c.width == 2) {
            EXPECT_EQ(canvas.at(3, 5), rgbOf(PEventDrawing::eventFrameColor())) << "framed only";
        }
        if (c.width == 4) {
            EXPECT_EQ(canvas.at(3, 5), rgbOf(UColor(3))) << "the light bevel on the left";
            EXPECT_EQ(canvas.at(4, 5), rgbOf(UColor(9))) << "the dark bevel on the right";
        }
        if (c.filled) {
            EXPECT_EQ(canvas.at(4, 5), rgbOf(fill)) << "the fill";
        }
    }
    TestCanvas canvas(20, 20);
    UDrawPort port(canvas.device, UPoint(0, 0), URect(0, 0, 20, 20));
    EXPECT_TRUE(PEventDrawing::drawEventBox(true, true, port, URect(2, 2, 12, 12), fill));
    EXPECT_EQ(canvas.at(2, 5), rgbOf(PEventDrawing::selectedEventFrameColor()));
    EXPECT_EQ(canvas.at(6, 6), rgbOf(UColor(6))) << "a selected box fills with colour 6";
}

// Where a box says it covers its rectangle, the rectangle's pixels are the same whatever lay
// beneath; it says so for every box it fills, the narrowest and the lowest included.
TEST(EventDrawingTest, ABoxThatSaysItCoversItsRectangleSetsEveryPixelOfIt) {
    const UColor fill = UColor::fromRgb(0x20C040);
    struct Case {
        int width;
        int height;
        bool covers;
    };
    const Case cases[] { { 5, 10, false }, { 6, 10, true }, { 7, 10, true }, { 40, 1, true }, { 40, 2, true },
                         { 40, 3, true },  { 40, 4, true }, { 6, 5, true },  { 6, 1, true },  { 38, 30, true } };
    for (const Case& c : cases) {
        const URect rect(3, 2, 3 + c.width, 2 + c.height);
        EXPECT_EQ(PEventDrawing::coversEventBox(rect), c.covers) << c.width << " x " << c.height;
        TestCanvas overWhite(50, 40, 0xFFFFFF);
        TestCanvas overRed(50, 40, 0xC80000);
        for (TestCanvas* canvas : { &overWhite, &overRed }) {
            UDrawPort port(canvas->device, UPoint(0, 0), URect(0, 0, 50, 40));
            EXPECT_EQ(PEventDrawing::drawEventBox(true, false, port, rect, fill), c.covers) << "filled";
        }
        int differing = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x) differing += overWhite.at(x, y) != overRed.at(x, y) ? 1 : 0;
        if (c.covers) {
            EXPECT_EQ(differing, 0) << c.width << " x " << c.height;
        } else {
            EXPECT_GT(differing, 0) << c.width << " x " << c.height << " leaves some of its rectangle";
        }
    }
}

// Every pixel of a box as its frame, its bevel (light up the left and across the top, dark
// along the bottom and up the right) and its fill draw it one call after another, through a
// port that moves the box and clips it, in every look and at the widths where parts drop out.
TEST(EventDrawingTest, ABoxLightsThePixelsOfItsFrameBevelAndFillDrawnOneByOne) {
    const UColor fill = UColor::fromRgb(0x20C040);
    struct Look {
        bool filled;
        bool selected;
    };
    const URect visible(0, 0, 36, 26);
    for (const Look look : { Look { true, false }, Look { true, true }, Look { false, false }, Look { false, true } }) {
        for (const int width : { 0, 1, 2, 3, 4, 5, 6, 7, 30, 50 }) {
            for (const int height : { 1, 2, 3, 5, 18 }) {
                SCOPED_TRACE(testing::Message() << "filled " << look.filled << " selected " << look.selected
                                                << " width " << width << " height " << height);
                TestCanvas drawn(40, 30);
                TestCanvas expected(40, 30);
                const URect box(3, 2, 3 + width, 2 + height);
                UDrawPort port(drawn.device, UPoint(2, 3), visible);
                const bool filledIn = PEventDrawing::drawEventBox(look.filled, look.selected, port, box, fill);
                UDrawPort reference(expected.device, UPoint(2, 3), visible);
                if (look.filled)
                    reference.setPen(UPen(look.selected ? PEventDrawing::selectedEventFrameColor()
                                                        : PEventDrawing::eventFrameColor()));
                else
                    reference.setPenColorIndex(look.selected ? 7 : 0);
                reference.frameRect(box);
                URect inner = box;
                inner.inset(1);
                EXPECT_EQ(filledIn, width > 5);
                if (inner.getWidth() > 1) {
                    reference.setPenColorIndex(3);
                    reference.moveTo(UPoint(inner.left, inner.bottom - 1));
                    reference.lineTo(UPoint(inner.left, inner.top));
                    reference.lineTo(UPoint(inner.right - 2, inner.top));
                    reference.setPenColorIndex(9);
                    reference.moveTo(UPoint(inner.left + 1, inner.bottom - 1));
                    reference.lineTo(UPoint(inner.right - 1, inner.bottom - 1));
                    reference.lineTo(UPoint(inner.right - 1, inner.top));
                    inner.inset(1);
                    if (inner.getWidth() > 1) {
                        if (look.selected)
                            reference.setBrushColorIndex(6);
                        else
                            reference.setBrush(UBrush(fill));
                        reference.fillRect(inner);
                    }
                }
                int differing = 0;
                for (int y = 0; y < 30; ++y)
                    for (int x = 0; x < 40; ++x) differing += drawn.at(x, y) != expected.at(x, y);
                EXPECT_EQ(differing, 0);
                EXPECT_EQ(port.getPen().getColor().getRgb(), reference.getPen().getColor().getRgb())
                    << "the pen it leaves";
                if (width > 40) {
                    EXPECT_NE(drawn.at(37, 5), 0xFFFFFFu) << "the frame's top inside the port";
                    EXPECT_EQ(drawn.at(39, 5), 0xFFFFFFu) << "and none of it past the port";
                }
            }
        }
    }
}

TEST(EventDrawingTest, EdgeHandlesNeedMoreThanEightPixels) {
    const UColor handle = UColor::fromRgb(0xFF0000);
    for (int width : { 8, 9 }) {
        TestCanvas canvas(40, 20);
        UDrawPort port(canvas.device, UPoint(0, 0), URect(0, 0, 40, 20));
        PEventDrawing::drawEventEdges(port, URect(10, 0, 10 + width, 20), handle,
                                      PEventDrawing::leftEdge | PEventDrawing::rightEdge);
        if (width == 8) {
            EXPECT_TRUE(canvas.other().empty());
        } else {
            Pixels expected = box(10, 12, 17, 19);
            for (auto point : box(11, 12, 18, 19)) expected.insert(point);
            EXPECT_EQ(canvas.other(), expected) << "8 x 8 squares at both bottom corners";
        }
    }
    TestCanvas canvas(40, 20);
    UDrawPort port(canvas.device, UPoint(0, 0), URect(0, 0, 40, 20));
    PEventDrawing::drawEventEdges(port, URect(INT_MAX - 4, 0, INT_MAX, 20), handle, PEventDrawing::leftEdge);
    EXPECT_TRUE(canvas.other().empty()) << "an edge that would overflow is skipped";
}

TEST(EventDrawingTest, LargeEnoughMeansMoreThan23PixelsEitherWay) {
    EXPECT_FALSE(PEventDrawing::isRectLargeEnough(URect(0, 0, 23, 23)));
    EXPECT_TRUE(PEventDrawing::isRectLargeEnough(URect(0, 0, 24, 10)));
    EXPECT_TRUE(PEventDrawing::isRectLargeEnough(URect(0, 0, 10, 24)));
}

TEST(EventDrawingTest, ASelectedLabelIsPaddedOnItsBackground) {
    TestCanvas canvas(200, 20);
    NotingPort port(canvas, 200, 20);
    PEventDrawing::drawEventLabel(nullptr, port, URect(10, 2, 190, 18), false);
    EXPECT_TRUE(port.texts.empty());
    PEventDrawing::drawEventLabel("Bass", port, URect(10, 2, 190, 18), true);
    PEventDrawing::drawEventLabel("Bass", port, URect(10, 2, 190, 18), false);
    ASSERT_EQ(port.texts, (std::vector<std::string> { "  Bass ", "Bass" }));
    EXPECT_EQ(port.textRects[0].left, 10) << "no indent when selected";
    EXPECT_EQ(port.textRects[1].left, 12);
    EXPECT_EQ(canvas.at(11, 3), rgbOf(UColor(5))) << "the opaque background";
    URect clip;
    port.getClipRect(&clip);
    EXPECT_TRUE(clip.equals(URect(0, 0, 200, 20))) << "the clip is restored";
}

// Every colour of the Colorize menu: the event's name reads on a box filled with it.
TEST(EventDrawingTest, ALabelReadsOnEveryTrackColour) {
    for (const std::uint32_t rgb : PTrackColors::values) {
        SCOPED_TRACE(testing::Message() << std::hex << rgb);
        const UColor fill = UColor::fromRgb(rgb);
        TestCanvas canvas(120, 24);
        NotingPort port(canvas, 120, 24);
        const URect box(0, 0, 120, 24);
        ASSERT_TRUE(PEventDrawing::drawEventBox(true, false, port, box, fill));
        PEventDrawing::drawEventLabel("Bass Take", port, box, false, fill);
        std::map<std::uint32_t, int> counts;
        for (int y = 3; y < 21; ++y)
            for (int x = 3; x < 117; ++x) ++counts[canvas.at(x, y) & 0xFFFFFF];
        std::uint32_t ground = 0;
        const int ink = testsupport::readableInk(counts, &ground);
        EXPECT_EQ(ground, rgb) << "the box is filled with the colour";
        double best = 1.0;
        for (const auto& [colour, count] : counts) best = std::max(best, testsupport::contrastRatio(colour, rgb));
        EXPECT_GE(best, 4.5) << "the text's own colour against the track's";
        EXPECT_GT(ink, 0);
    }
}

TEST(EventDrawingTest, MarksShowSharedGroupedAndLocked) {
    FSharedHolder<MPartNode> node(new MPartNode("Part"));
    FSharedHolder<MPartEvent> first(new MPartEvent);
    FSharedHolder<MPartEvent> second(new MPartEvent);
    first->setNode(node.get());
    FSharedHolder<UBitmap> lock(new UBitmap(UPoint(6, 7)));
    PEventDrawing::setLockBitmap(lock.get());
    const URect rect(0, 0, 100, 20);
    auto marks = [&](MPartEvent* event) {
        TestCanvas canvas(100, 20);
        NotingPort port(canvas, 100, 20);
        PEventDrawing::drawEventMarks(port, event, rect, 1);
        return std::make_pair(port.texts, port.bitmaps);
    };
    EXPECT_TRUE(marks(first.get()).first.empty()) << "one user of the node: not shared";
    second->setNode(node.get());
    EXPECT_EQ(marks(first.get()).first, std::vector<std::string> { "s" });
    second->setFlag(MEvent::inVirtualGroupFlag | MEvent::positionLockedFlag, true);
    second->setNode(nullptr);
    const auto [texts, bitmaps] = marks(second.get());
    EXPECT_EQ(texts, std::vector<std::string> { "g" });
    ASSERT_EQ(bitmaps.size(), 1u);
    EXPECT_TRUE(bitmaps[0].equals(UPoint(94, 13))) << "the lock sits in the bottom-right corner";
    PEventDrawing::setLockBitmap(nullptr);
}

}  // namespace
