#include "testsupport/gui/WindowFixture.h"

#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "gui/controls/UControl.h"
#include "gui/controls/UScrollBar.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UScrollValue.h"
#include "gui/views/UScrollClient.h"
#include "gui/views/UScrollView.h"
#include "gui/views/UScroller.h"
#include "platform/win/DrawTarget.h"
#include "platform/win/Keys.h"
#include "platform/win/Messages.h"

namespace {

// Content that paints stripes 20 pixels wide and 20 high in colours that
// tell each stripe apart, so moved pixels can be checked.
class StripeView : public UView {
public:
    explicit StripeView(const URect& frame) : UView(frame, "stripes") { }

    static std::uint32_t colorOf(int column, int row) {
        return 0xFF000000u | (static_cast<std::uint32_t>(column * 5 % 256) << 16) |
               (static_cast<std::uint32_t>(row * 7 % 256) << 8) | 0x40u;
    }

    bool drawSubviews(const URect& update) override {
        UDrawPort port(this);
        for (int row = update.top / 20; row * 20 < update.bottom; ++row) {
            for (int column = update.left / 20; column * 20 < update.right; ++column) {
                const std::uint32_t argb = colorOf(column, row);
                port.setBrush(UBrush(UColor::fromRgb(argb & 0xFFFFFF)));
                port.fillRect(URect(column * 20, row * 20, column * 20 + 20, row * 20 + 20));
            }
        }
        return true;
    }
};

class ScrollViewTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        window = openWindow(URect(100, 100, 700, 600));
        thickness = UScheme::getCurrent()->getMetric(UScrollView::barThicknessMetric);
    }

    // A scroll view at (0, 0) of the window with stripes as content.
    UScrollView* makeView(const URect& frame, std::uint32_t style, const URect& content) {
        stripes = new StripeView(content);
        auto* view = new UScrollView(frame, style, stripes);
        window->addSubview(view);
        pump();
        return view;
    }

    static void flush() { FDependencies::getGlobal()->flushDeferred(nullptr); }

    static UScrollValue* scrollValue(UValue* value) { return static_cast<UScrollValue*>(value); }

    TestWindow* window { nullptr };
    StripeView* stripes { nullptr };
    int thickness { 0 };
};

TEST_F(ScrollViewTest, UnitScrollingRangesAndTheContentsPlace) {
    // Unit 20, content 1000 wide, a viewport 310 wide.
    UScrollView* view =
        makeView(URect(0, 0, 310, 200 + thickness), UScrollView::horizontalBarFlag, URect(0, 0, 1000, 200));
    view->setScrollUnits(20, -1);
    const UScrollValue* value = scrollValue(view->getHorizontalScrollValue());
    EXPECT_EQ(value->getSmallStep(), 1);
    EXPECT_EQ(value->getLargeStep(), 14);
    EXPECT_EQ(value->getPageSize(), 15);
    EXPECT_EQ(value->getMax(), 35);
    view->setHorizontalPosition(10);
    flush();
    EXPECT_EQ(stripes->getFrame().left, -200);
    view->setHorizontalPosition(99);
    flush();
    EXPECT_EQ(view->getHorizontalPosition(), 35);
    EXPECT_EQ(stripes->getFrame().left, -700);
}

TEST_F(ScrollViewTest, ContentSmallerThanTheViewportDoesNotScroll) {
    UScrollView* view = makeView(URect(0, 0, 300, 300), UScrollView::horizontalBarFlag | UScrollView::verticalBarFlag,
                                 URect(0, 0, 100, 100));
    for (UValue* value : { view->getHorizontalScrollValue(), view->getVerticalScrollValue() }) {
        EXPECT_EQ(scrollValue(value)->getPageSize(), 100);
        EXPECT_EQ(value->getMax(), 0);
        value->setValue(50);
        EXPECT_EQ(value->getValue(), 0);
    }
}

TEST_F(ScrollViewTest, ScrolledPixelsMatchAFullRepaint) {
    UScrollView* view = makeView(URect(0, 0, 300, 300), UScrollView::verticalBarFlag | UScrollView::horizontalBarFlag,
                                 URect(0, 0, 2000, 2000));
    const int viewport = 300 - thickness;
    for (const UPoint& to : { UPoint(40, 60), UPoint(45, 33), UPoint(500, 900), UPoint(0, 0) }) {
        view->setHorizontalPosition(to.x);
        view->setVerticalPosition(to.y);
        pump();
        std::vector<std::uint32_t> scrolled;
        for (int y = 0; y < viewport; y += 7)
            for (int x = 0; x < viewport; x += 7) scrolled.push_back(pixelAt(window, x, y));
        view->invalidate();
        pump();
        std::vector<std::uint32_t> repainted;
        for (int y = 0; y < viewport; y += 7)
            for (int x = 0; x < viewport; x += 7) repainted.push_back(pixelAt(window, x, y));
        EXPECT_EQ(scrolled, repainted) << "to " << to.x << ", " << to.y;
        EXPECT_EQ(pixelAt(window, 0, 0), StripeView::colorOf(to.x / 20, to.y / 20));
    }
}

TEST_F(ScrollViewTest, TheWheelMovesAFifthOfTheVisibleHeight) {
    // Pixel scrolling in a viewport 400 high.
    UScrollView* view = makeView(URect(0, 0, 300, 400), UScrollView::verticalBarFlag, URect(0, 0, 280, 3000));
    const UScrollValue* value = scrollValue(view->getVerticalScrollValue());
    EXPECT_EQ(value->getSmallStep(), 80);
    EXPECT_EQ(value->getLargeStep(), 360);
    view->setVerticalPosition(200);
    backend->moveMouse({ 150, 250 });
    backend->turnWheel(win::WHEEL_DELTA);
    pump();
    EXPECT_EQ(view->getVerticalPosition(), 120) << "a notch away from the user scrolls up";
    backend->turnWheel(-2 * win::WHEEL_DELTA);
    pump();
    EXPECT_EQ(view->getVerticalPosition(), 280);
    EXPECT_EQ(stripes->getFrame().top, -280);
    // With units of 100 the viewport is 4 units high: a fifth of it is nothing.
    view->setScrollUnits(-1, 100);
    view->setVerticalPosition(10);
    backend->turnWheel(-win::WHEEL_DELTA);
    pump();
    EXPECT_EQ(view->getVerticalPosition(), 10);
}

TEST_F(ScrollViewTest, PageKeysAndStepsMoveByLargeAndSmallSteps) {
    UScrollView* view = makeView(URect(0, 0, 300, 400), UScrollView::verticalBarFlag, URect(0, 0, 280, 3000));
    auto* focus = new RecordingView(URect(0, 0, 50, 50), "focus");
    focus->setWantsFocus(true);
    stripes->addSubview(focus);
    controller->focusView(focus);
    backend->pressKey(win::VK_NEXT, 0, true);
    backend->releaseKey(win::VK_NEXT, true);
    pump();
    EXPECT_EQ(view->getVerticalPosition(), 360);
    EXPECT_TRUE(view->scrollByLine(-UScrollView::verticalForward));
    EXPECT_EQ(view->getVerticalPosition(), 280);
    EXPECT_FALSE(view->scrollByPage(3)) << "no such direction";
}

TEST_F(ScrollViewTest, TheNativeBarScrollsTheView) {
    UScrollView* view = makeView(URect(0, 0, 300, 400), UScrollView::verticalBarFlag, URect(0, 0, 280, 3000));
    ASSERT_TRUE(view->getVerticalBar());
    EXPECT_TRUE(view->getVerticalBar()->isKindOf("UScrollBar"));
    // The bar's down arrow is at its bottom: screen (100 + 300 - thickness / 2, 100 + 395).
    backend->click({ 100 + 300 - thickness / 2, 100 + 395 });
    pump();
    EXPECT_EQ(view->getVerticalPosition(), 80);
    EXPECT_EQ(stripes->getFrame().top, -80);
    // Below the thumb: a page.
    backend->click({ 100 + 300 - thickness / 2, 100 + 300 });
    pump();
    EXPECT_EQ(view->getVerticalPosition(), 440);
}

TEST_F(ScrollViewTest, DraggingWithTheMiddleButtonStopsAtTheLimits) {
    UScrollView* view = makeView(URect(0, 0, 300, 400), UScrollView::verticalBarFlag | UScrollView::horizontalBarFlag,
                                 URect(0, 0, 600, 3000));
    view->setVerticalPosition(100);
    backend->moveMouse({ 200, 300 });
    backend->pressButton(win::MouseButton::middle);
    backend->moveMouse({ 230, 250 }, 20 * ms);
    backend->moveMouse({ 260, 900 }, 40 * ms);
    backend->releaseButton(win::MouseButton::middle, 60 * ms);
    runFor(100 * ms);
    EXPECT_EQ(view->getVerticalPosition(), 0) << "dragged 600 pixels down from 100: held at the top";
    EXPECT_EQ(view->getHorizontalPosition(), 0);
    backend->moveMouse({ 200, 300 });
    backend->pressButton(win::MouseButton::middle);
    backend->moveMouse({ 150, 250 }, 20 * ms);
    backend->releaseButton(win::MouseButton::middle, 40 * ms);
    runFor(100 * ms);
    EXPECT_EQ(view->getVerticalPosition(), 50);
    EXPECT_EQ(view->getHorizontalPosition(), 50);
}

TEST_F(ScrollViewTest, AutoScrollBringsTheMarginAroundTheMouseIntoView) {
    UScrollView* view = makeView(URect(0, 0, 300, 400), UScrollView::verticalBarFlag, URect(0, 0, 280, 3000));
    view->setVerticalPosition(100);
    flush();
    // Five pixels above the visible area of the content.
    backend->moveMouse({ 150, 100 - 5 });
    pump();
    UScroller scroller;
    ASSERT_TRUE(scroller.computeAutoScroll(stripes));
    EXPECT_EQ(scroller.getScrollView(), view);
    EXPECT_EQ(scroller.getVerticalSteps(), -25);
    scroller.applyAutoScroll();
    EXPECT_EQ(view->getVerticalPosition(), 75);
    EXPECT_EQ(stripes->getFrame().top, -75);
    // A view inside the content measures against the clip view, with the same result.
    auto* inside = new UView(URect(0, 0, 50, 50), nullptr);
    stripes->addSubview(inside);
    ASSERT_TRUE(scroller.computeAutoScroll(inside));
    EXPECT_EQ(scroller.getVerticalSteps(), -25);
    // In units of 10, rounded to whole units.
    view->setScrollUnits(-1, 10);
    view->setVerticalPosition(10);
    flush();
    ASSERT_TRUE(scroller.computeAutoScroll(stripes));
    EXPECT_EQ(scroller.getVerticalSteps(), -2);
    backend->moveMouse({ 150, 300 });
    pump();
    EXPECT_FALSE(scroller.computeAutoScroll(stripes)) << "the mouse's surroundings are in view";
}

TEST_F(ScrollViewTest, BarFramesHeaderAndInsets) {
    UScrollView* view =
        makeView(URect(10, 10, 310, 410),
                 UScrollView::horizontalBarFlag | UScrollView::verticalBarFlag | UScrollView::headerFlag,
                 URect(0, 0, 1000, 1000));
    URect frame;
    view->getViewportRect(frame);
    EXPECT_EQ(frame, URect(0, UScrollView::headerHeight, 300 - thickness, 400 - thickness));
    view->getVerticalBarFrame(frame);
    EXPECT_EQ(frame, URect(300 - thickness, UScrollView::headerHeight, 300, 400 - thickness))
        << "the vertical bar never runs beside the header";
    view->setHorizontalBarInsets(-2, 30);
    view->getHorizontalBarFrame(frame);
    EXPECT_EQ(frame, URect(0, 400 - thickness, 300 - thickness - 30, 400));
    EXPECT_EQ(view->getHorizontalBar()->getFrame(), frame);
    auto* header = new UView(URect(0, 0, 300, 16), "header");
    EXPECT_TRUE(view->setHeaderView(header));
    UScrollView* plain = makeView(URect(0, 0, 100, 100), 0, URect(0, 0, 50, 50));
    auto* refused = new UView(URect(0, 0, 100, 16), "refused");
    EXPECT_FALSE(plain->setHeaderView(refused));
    EXPECT_EQ(plain->getSubviewCount(), 1) << "only the clip view";
    refused->release();
}

TEST_F(ScrollViewTest, TheHeaderFollowsHorizontalScrolling) {
    UScrollView* view =
        makeView(URect(0, 0, 300, 300),
                 UScrollView::horizontalBarFlag | UScrollView::headerFlag | UScrollView::headerFollowsFlag,
                 URect(0, 0, 1000, 200));
    auto* header = new UView(URect(0, 0, 300, 16), "header");
    view->setHeaderView(header);
    view->setHorizontalPosition(120);
    pump();
    EXPECT_EQ(header->getFrame(), URect(-120, 0, 300, 16));
}

TEST_F(ScrollViewTest, AViewInTheSizeGripsCornerShortensBothBars) {
    auto* gripped = new TestWindow(URect(100, 100, 500, 400), TestWindow::defaultStyle | UWindow::WindowSizeGrip,
                                   "gripped", &journal);
    gripped->show();
    pump();
    auto* view = new UScrollView(URect(100, 100, 400, 300), UScrollView::verticalBarFlag,
                                 new UView(URect(0, 0, 10, 10), nullptr));
    gripped->addSubview(view);
    URect frame;
    view->getVerticalBarFrame(frame);
    EXPECT_TRUE(view->isCornerReserved());
    EXPECT_EQ(frame.bottom, 200 - thickness);
    view->getHorizontalBarFrame(frame);
    EXPECT_EQ(frame.right, 300 - thickness);
}

}  // namespace

// Window coordinates are the client area's: in a framed window the content
// of a bordered pane draws, and takes clicks, where localToWindow and
// localToScreen say.
TEST_F(ScrollViewTest, ContentDrawsAndTakesClicksWhereItsWindowOffsetSays) {
    struct Case {
        const char* name;
        std::uint32_t windowStyle;
        std::uint32_t style;
        URect frame;
    };
    const Case cases[] {
        { "plain", 0, 0, URect(10, 20, 210, 220) },
        { "bordered", 0, UScrollView::borderFlag, URect(10, 20, 210, 220) },
        { "bordered in a framed window", UWindow::WindowFramed | UWindow::WindowCaption, UScrollView::borderFlag,
          URect(10, 20, 210, 220) },
        { "bordered with a bar in a framed window", UWindow::WindowFramed | UWindow::WindowResizable,
          UScrollView::borderFlag | UScrollView::horizontalBarFlag, URect(30, 5, 230, 205) },
    };
    for (const Case& c : cases) {
        TestWindow* framed = openWindow(URect(50, 50, 450, 450), c.windowStyle, c.name);
        auto* content = new RecordingView(URect(0, 0, 400, 400), "content");
        content->answerDown = true;
        auto* view = new UScrollView(c.frame, c.style, content);
        framed->addSubview(view);
        stripes = nullptr;
        content->invalidate();
        pump();
        {
            UDrawPort port(content);
            port.setBrush(UBrush(UColor::fromRgb(0xC80000)));
            port.fillRect(URect(20, 20, 21, 21));
        }
        UPoint at(20, 20);
        content->localToWindow(at);
        EXPECT_EQ(clientPixelAt(framed, at.x, at.y) & 0xFFFFFFu, 0xC80000u) << c.name;
        EXPECT_NE(clientPixelAt(framed, at.x + 1, at.y) & 0xFFFFFFu, 0xC80000u) << c.name;
        UPoint back(at);
        content->windowToLocal(back);
        EXPECT_TRUE(back.equals(UPoint(20, 20))) << c.name;
        UPoint screen(20, 20);
        content->localToScreen(screen);
        clickAt(screen);
        EXPECT_TRUE(content->lastPoint.equals(UPoint(20, 20)))
            << c.name << ": clicked at " << content->lastPoint.x << ", " << content->lastPoint.y;
        framed->close();
        pump();
    }
}

// The window system shows only what was presented; pixels a scroll moved
// must be presented as well as the strip it uncovered.
TEST_F(ScrollViewTest, AScrollPresentsTheMovedPixelsNotOnlyTheUncoveredStrip) {
    UScrollView* view = makeView(URect(0, 0, 300, 300), UScrollView::verticalBarFlag | UScrollView::horizontalBarFlag,
                                 URect(0, 0, 2000, 2000));
    const int viewport = 300 - thickness;
    const int surface = system->getWindowSurface(window->getHandle());
    for (const UPoint& to : { UPoint(40, 0), UPoint(40, 60), UPoint(0, 0) }) {
        pump();
        backend->showPresented();
        view->setHorizontalPosition(to.x);
        view->setVerticalPosition(to.y);
        flush();
        win::DrawTarget target;
        ASSERT_TRUE(system->getDrawTarget(window->getHandle(), target));
        const win::Region& presented = backend->findSurface(surface)->presented;
        for (const UPoint& p : { UPoint(1, 1), UPoint(viewport / 2, viewport / 2), UPoint(viewport - 2, viewport - 2) })
            EXPECT_TRUE(presented.contains(target.origin.x + p.x, target.origin.y + p.y))
                << "to " << to.x << ", " << to.y << ": pixel " << p.x << ", " << p.y << " was not presented";
    }
}
