// The view whose tooltip shows, and the tooltip window a document window
// shows for it while the mouse rests there.

#include "gui/views/UToolTipCollection.h"
#include "gui/drawing/UScheme.h"
#include "gui/windows/UDocWindow.h"
#include "platform/win/TooltipControl.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

UView* addView(UView* superview, const URect& frame, const char* name, const char* tooltip) {
    auto* view = new RecordingView(frame, name);
    if (tooltip) view->setTooltip(tooltip);
    superview->addSubview(view);
    return view;
}

}  // namespace

// root, a window
//   back   (10, 10, 100, 100)  "Back"
//     inner (20, 20, 50, 50)   "Inner"   (back's coordinates)
//   front  (50, 50, 150, 150)  "Front"   overlaps back, later in the list
//   plain  (150, 0, 200, 50)   no text
//     deep (0, 0, 20, 20)      "Deep"
//   empty  (0, 150, 50, 200)   ""
//   hidden (100, 150, 200, 200) "Hidden", hidden
class UToolTipCollectionSearchTest : public WindowTest { };

TEST_F(UToolTipCollectionSearchTest, TheInnermostEarliestVisibleViewWithATextWins) {
    UWindow* root = openWindow(URect(100, 100, 300, 300));
    UView* back = addView(root, URect(10, 10, 100, 100), "back", "Back");
    UView* inner = addView(back, URect(20, 20, 50, 50), "inner", "Inner");
    UView* front = addView(root, URect(50, 50, 150, 150), "front", "Front");
    UView* plain = addView(root, URect(150, 0, 200, 50), "plain", nullptr);
    UView* deep = addView(plain, URect(0, 0, 20, 20), "deep", "Deep");
    addView(root, URect(0, 150, 50, 200), "empty", "");
    addView(root, URect(100, 150, 200, 200), "hidden", "Hidden")->hide();

    struct Case {
        UPoint point;
        UView* expected;
        const char* why;
    };
    const Case cases[] = {
        { UPoint(35, 35), inner, "inside the inner view" },
        { UPoint(15, 15), back, "in the outer view, outside the inner one" },
        { UPoint(70, 70), back, "where the siblings overlap, the earlier one" },
        { UPoint(120, 120), front, "only in the later sibling" },
        { UPoint(155, 5), deep, "inside a view without a text" },
        { UPoint(180, 40), nullptr, "a view without a text and nothing inside" },
        { UPoint(10, 160), nullptr, "an empty text is none" },
        { UPoint(150, 170), nullptr, "a hidden view" },
        { UPoint(5, 5), nullptr, "the root itself is not considered" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UToolTipCollection::findTooltipView(root, c.point), c.expected) << c.why;
    }
}

class UToolTipCollectionTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        window = new UDocWindow(URect(100, 100, 400, 300), UDocWindow::defaultStyle(), "Tips");
        window->show();
        pump();
        control = window->getTooltipControl();
        tooltips = UToolTipCollection::get();
    }

    UPoint onScreen(UView* view, const UPoint& point) {
        UPoint at = point;
        view->localToScreen(at);
        return at;
    }

    // Rests the mouse there long enough for the tip to appear.
    void restAt(const UPoint& screenPoint) {
        backend->moveMouse({ screenPoint.x, screenPoint.y });
        runFor(700 * ms);
    }

    int toolCount() { return static_cast<int>(system->sendMessage(control, win::TTM_GETTOOLCOUNT, 0, 0)); }
    bool tipShown() { return system->isWindowVisible(control); }

    UDocWindow* window { nullptr };
    win::WindowHandle control;
    UToolTipCollection* tooltips { nullptr };
};

TEST_F(UToolTipCollectionTest, TheTextOfTheViewUnderTheRestingMouseShowsBelowIt) {
    ASSERT_TRUE(control);
    ASSERT_NE(tooltips, nullptr);
    UView* record = addView(window, URect(20, 20, 120, 60), "record", "Record & arm");
    UView* play = addView(window, URect(150, 20, 250, 60), "play", "Play");
    const UPoint over = onScreen(record, UPoint(30, 10));
    restAt(over);
    EXPECT_EQ(tooltips->getShownView(), record);
    EXPECT_EQ(toolCount(), 1);
    ASSERT_TRUE(tipShown());
    EXPECT_EQ(system->getWindowText(control), "Record & arm");
    win::Rect tip;
    system->getWindowRect(control, tip);
    EXPECT_GE(tip.top, over.y) << "below the mouse";
    EXPECT_GT(tip.width(), 20);
    // Drawn by the control: a frame, the scheme's tip colours inside.
    const win::SurfaceBuffer pixels = backend->getSurfaceBuffer(system->getWindowSurface(control));
    ASSERT_EQ(pixels.width, tip.width());
    const UScheme* scheme = window->getScheme();
    EXPECT_EQ(pixels.pixelAt(0, 0), 0xFF000000u);
    EXPECT_EQ(pixels.pixelAt(1, 1), 0xFF000000u | scheme->getColor(UWindow::tipBackgroundColor).getRgb());
    bool textDrawn = false;
    for (int y = 1; y < pixels.height - 1 && !textDrawn; ++y) {
        for (int x = 1; x < pixels.width - 1; ++x) {
            textDrawn =
                textDrawn || pixels.pixelAt(x, y) == (0xFF000000u | scheme->getColor(UWindow::tipTextColor).getRgb());
        }
    }
    EXPECT_TRUE(textDrawn) << "the text inside the frame";

    restAt(onScreen(play, UPoint(10, 10)));
    EXPECT_EQ(tooltips->getShownView(), play);
    EXPECT_EQ(toolCount(), 1) << "the other view's tool left";
    EXPECT_TRUE(tipShown());
    EXPECT_EQ(system->getWindowText(control), "Play");

    // Off every tool the tip goes; a press takes it down until the mouse leaves.
    restAt(onScreen(window, UPoint(280, 150)));
    EXPECT_FALSE(tipShown());
    restAt(onScreen(play, UPoint(20, 20)));
    ASSERT_TRUE(tipShown());
    backend->pressButton(win::MouseButton::left);
    backend->releaseButton(win::MouseButton::left);
    runFor(700 * ms);
    EXPECT_FALSE(tipShown());

    // A tip goes by itself after ten initial delays; a switched-off control shows none.
    restAt(onScreen(record, UPoint(40, 10)));
    ASSERT_TRUE(tipShown());
    runFor(5100 * ms);
    EXPECT_FALSE(tipShown());
    window->activateTooltip(false);
    restAt(onScreen(play, UPoint(30, 10)));
    EXPECT_EQ(tooltips->getShownView(), play);
    EXPECT_FALSE(tipShown());
    window->activateTooltip(true);
}

TEST_F(UToolTipCollectionTest, AViewRemovedOrDestroyedWhileShownTakesItsTipAlong) {
    UView* holder = addView(window, URect(20, 20, 200, 150), "holder", nullptr);
    UView* inner = addView(holder, URect(10, 10, 60, 40), "inner", "Inner");
    restAt(onScreen(inner, UPoint(5, 5)));
    ASSERT_EQ(tooltips->getShownView(), inner);
    ASSERT_TRUE(tipShown());

    window->removeSubview(holder);
    EXPECT_EQ(tooltips->getShownView(), nullptr);
    EXPECT_EQ(toolCount(), 0) << "the tool of a view inside the removed one is gone";
    EXPECT_FALSE(tipShown());
    holder->release();

    UView* other = addView(window, URect(20, 20, 120, 60), "other", "Other");
    restAt(onScreen(other, UPoint(5, 5)));
    ASSERT_EQ(tooltips->getShownView(), other);
    other->hide();
    EXPECT_EQ(tooltips->getShownView(), nullptr);
    EXPECT_EQ(toolCount(), 0);
    other->show();
    restAt(onScreen(other, UPoint(6, 6)));
    ASSERT_EQ(tooltips->getShownView(), other);
    window->removeSubview(other);
    other->release();
    EXPECT_EQ(tooltips->getShownView(), nullptr);
    EXPECT_EQ(toolCount(), 0);
}

TEST_F(UToolTipCollectionTest, NoTipWhileATextIsEditedOrTooltipsAreOff) {
    UView* record = addView(window, URect(20, 20, 120, 60), "record", "Record");
    UView* field = addView(window, URect(150, 20, 250, 60), "field", nullptr);
    controller->setEditView(field);
    restAt(onScreen(record, UPoint(10, 10)));
    EXPECT_EQ(tooltips->getShownView(), nullptr);
    EXPECT_FALSE(tipShown());
    controller->setEditView(nullptr);

    controller->setTooltipsEnabled(false);
    restAt(onScreen(record, UPoint(12, 12)));
    EXPECT_EQ(tooltips->getShownView(), nullptr);
    controller->setTooltipsEnabled(true);
    restAt(onScreen(record, UPoint(14, 14)));
    EXPECT_EQ(tooltips->getShownView(), record);

    // A new document window in front hides the tips.
    auto* second = new UDocWindow(URect(500, 100, 600, 200), UDocWindow::defaultStyle(), "Second");
    second->show();
    pump();
    EXPECT_EQ(tooltips->getShownView(), nullptr);
    EXPECT_FALSE(tipShown());
}
