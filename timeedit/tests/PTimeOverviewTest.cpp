// The time overview in a window of its own beside a time editor that shows
// 0-100 s: the marker it draws for the editor's visible range, and the
// range its drags give the editor.

#include "timeedit/PTimeOverview.h"

#include "gui/drawing/UColor.h"
#include "testsupport/timeedit/TimeEditorFixture.h"
#include "timeedit/PTimeScale.h"

#include <gtest/gtest.h>

namespace {

// 500 pixels for 0-100 s: 0.2 s a pixel, 20 pixels high.
class PTimeOverviewTest : public TimeEditorTest {
protected:
    static constexpr int width { 500 };
    static constexpr int height { 20 };

    void SetUp() override {
        TimeEditorTest::SetUp();
        window = openWindow(URect(20, 540, 560, 600));
        overview = new PTimeOverview(URect(0, 0, width, height), nullptr, editor);
        FSharedHolder<PTimeScale> whole(new PTimeScale);
        whole->setRangeStart(seconds(0.0));
        whole->setRangeEnd(seconds(100.0));
        whole->setZoom(100.0 / width);
        overview->setTimeScale(whole.get());
        window->addSubview(overview);
        showRange(20.0, 40.0);
    }

    void showRange(double start, double end) {
        ASSERT_TRUE(editor->setVisibleRange(seconds(start), seconds(end), true));
        settle();
    }
    std::uint32_t rgbAt(int x, int y) const {
        UPoint point(x, y);
        overview->localToWindow(point);
        return clientPixelAt(window, point.x, point.y) & 0xFFFFFFu;
    }
    // Presses at one point of the overview, moves through the other and releases there.
    void drag(const UPoint& from, const UPoint& to) {
        UPoint a(from);
        UPoint b(to);
        overview->localToScreen(a);
        overview->localToScreen(b);
        backend->moveMouse({ a.x, a.y });
        backend->pressButton(win::MouseButton::left, 10 * ms);
        if (!a.equals(b)) {
            backend->moveMouse({ (a.x + b.x) / 2, (a.y + b.y) / 2 }, 40 * ms);
            backend->moveMouse({ b.x, b.y }, 80 * ms);
        }
        backend->releaseButton(win::MouseButton::left, 120 * ms);
        runFor(400 * ms);
        settle();
    }

    TestWindow* window { nullptr };
    PTimeOverview* overview { nullptr };
};

TEST_F(PTimeOverviewTest, TheMarkerIsAFrameOrUnderThreePixelsTwoLines) {
    const std::uint32_t outer = UColor(PTimeOverview::outerColour).getRgb();
    const std::uint32_t inner = UColor(PTimeOverview::innerColour).getRgb();
    const std::uint32_t ground = rgbAt(400, height / 2);
    ASSERT_NE(ground, outer);
    ASSERT_NE(ground, inner);

    // 10-30 s: columns 50 to 150, an outline in each colour.
    showRange(10.0, 30.0);
    EXPECT_EQ(rgbAt(50, height / 2), outer);
    EXPECT_EQ(rgbAt(51, height / 2), inner);
    EXPECT_EQ(rgbAt(100, 0), outer) << "the frame's top";
    EXPECT_EQ(rgbAt(100, 1), inner);
    EXPECT_EQ(rgbAt(100, height / 2), ground) << "the frame is open inside";
    EXPECT_EQ(rgbAt(149, height / 2), outer);
    EXPECT_EQ(rgbAt(148, height / 2), inner);

    // 10-10.4 s: two pixels wide, so a pair of lines over the full height.
    showRange(10.0, 10.4);
    for (int y : { 0, height / 2, height - 1 }) {
        EXPECT_EQ(rgbAt(50, y), outer) << y;
        EXPECT_EQ(rgbAt(51, y), inner) << y;
        EXPECT_EQ(rgbAt(52, y), ground) << y;
    }
    EXPECT_EQ(rgbAt(100, 0), ground) << "the old frame is gone";
}

TEST_F(PTimeOverviewTest, ALowerHalfDragMovesAnEndWithinTenPixelsElseTheWholeMarker) {
    // The marker of 20-40 s spans columns 100 to 200.
    struct Case {
        const char* name;
        UPoint from;
        UPoint to;
        double start;
        double end;
    };
    const int lower = height * 3 / 4;
    const int upper = height / 4;
    // An end follows the mouse's column; a new span starts as the press column and the one after it.
    const Case cases[] = {
        { "left end zone", UPoint(105, lower), UPoint(155, lower), 31.0, 40.0 },
        { "last column of the left zone", UPoint(109, lower), UPoint(159, lower), 31.8, 40.0 },
        { "first column past the left zone", UPoint(110, lower), UPoint(160, lower), 30.0, 50.0 },
        { "right end zone", UPoint(195, lower), UPoint(245, lower), 20.0, 49.0 },
        { "last column before the right zone", UPoint(190, lower), UPoint(240, lower), 30.0, 50.0 },
        { "inside scrolls without zoom", UPoint(150, lower), UPoint(200, lower), 30.0, 50.0 },
        { "only the horizontal movement counts", UPoint(150, lower), UPoint(200, 1), 30.0, 50.0 },
        { "vertical movement alone changes nothing", UPoint(150, lower), UPoint(150, 1), 20.0, 40.0 },
        { "upper half spans rightwards", UPoint(150, upper), UPoint(300, upper), 30.2, 60.0 },
        { "upper half spans leftwards", UPoint(300, upper), UPoint(250, upper), 50.0, 60.2 },
        { "an upper-half click changes nothing", UPoint(300, upper), UPoint(300, upper), 20.0, 40.0 },
    };
    for (const Case& c : cases) {
        showRange(20.0, 40.0);
        drag(c.from, c.to);
        // The editor starts its range at a whole column of its own: 0.01-0.03 s here.
        EXPECT_NEAR(visibleStart(), c.start, 0.02) << c.name;
        EXPECT_NEAR(visibleEnd(), c.end, 0.02) << c.name;
    }
}

TEST_F(PTimeOverviewTest, ApplyingTheValuesShowsTheirRange) {
    editor->getStartValue()->setTime(seconds(60.0));
    editor->getEndValue()->setTime(seconds(70.0));
    overview->applyVisibleRange();
    EXPECT_NEAR(visibleStart(), 60.0, 0.01);
    EXPECT_NEAR(visibleEnd(), 70.0, 0.01);
}

}  // namespace
