// Tabbed panes, off-screen drawing and non-modal dialog windows.

#include "gui/views/UMultiPane.h"
#include "collect/FMessage.h"
#include "gui/drawing/UOffscreen.h"
#include "gui/resources/UBitmap.h"
#include "gui/windows/UDialog.h"
#include "testsupport/gui/WindowFixture.h"

namespace {

class MultiPaneTest : public WindowTest { };

TEST_F(MultiPaneTest, TabsShowTheirPanesAndUntitledPanesGiveNoTabs) {
    TestWindow* window = openWindow(URect(100, 100, 500, 400));
    auto* panes = new UMultiPane(URect(10, 10, 310, 210), false);
    window->addSubview(panes);
    auto* first = new UView(URect(0, 0, 100, 100), "First");
    auto* second = new UView(URect(0, 0, 100, 100), "Second page");
    auto* third = new UView(URect(0, 0, 100, 100), "Third");
    for (UView* pane : { first, second, third }) panes->addSubview(pane);
    EXPECT_EQ(panes->getCurrent(), 0) << "the first pane shows at once";
    EXPECT_EQ(panes->getFirstSubview(), first);
    EXPECT_GT(panes->getTabWidth(), 18);
    URect tab = panes->getTabRect(1);
    EXPECT_TRUE(panes->mouseDownInBorder(UPoint((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2)));
    EXPECT_EQ(panes->getFirstSubview(), second);
    EXPECT_EQ(panes->getSubviewCount(), 1) << "only the shown pane is a subview";

    panes->removeSubview(first);
    EXPECT_EQ(panes->getFirstSubview(), second) << "removing another pane keeps the shown one";
    first->release();
    panes->removeSubview(second);
    EXPECT_EQ(panes->getFirstSubview(), third) << "removing the shown pane shows the first remaining";
    second->release();

    auto* untitled = new UMultiPane(URect(10, 220, 310, 380), true);
    window->addSubview(untitled);
    untitled->addSubview(new UView(URect(0, 0, 50, 50), nullptr));
    untitled->addSubview(new UView(URect(0, 0, 50, 50), nullptr));
    EXPECT_EQ(untitled->getTabWidth(), 0);
    EXPECT_TRUE(untitled->getTabRect(1).isEmpty());
    const URect& strip = untitled->getTabStrip();
    EXPECT_FALSE(untitled->mouseDownInBorder(UPoint(strip.left + 1, strip.top + 1))) << "no press selects a pane";
    EXPECT_EQ(untitled->getCurrent(), 0);
}

TEST_F(MultiPaneTest, OffScreenDrawingDoesNotNestAndMustFitTheSharedBitmap) {
    TestWindow* window = openWindow(URect(100, 100, 500, 400));
    auto* view = new UView(URect(10, 10, 110, 110), nullptr);
    window->addSubview(view);
    UOffscreen::resetSharedBitmap();
    {
        UOffscreen first(view, URect(0, 0, 50, 50));
        EXPECT_TRUE(first.prepare());
        EXPECT_EQ(view->getCachedDrawDevice(), &first);
        {
            UOffscreen second(view, URect(0, 0, 50, 50));
            EXPECT_FALSE(second.prepare()) << "a second device while the first lives";
        }
    }
    EXPECT_EQ(view->getCachedDrawDevice(), nullptr);
    UOffscreen again(view, URect(0, 0, 50, 50));
    EXPECT_TRUE(again.prepare()) << "after the first is gone";
    EXPECT_EQ(UOffscreen::getDevicesInUse(), 1);
    const int wide = UOffscreen::getSharedBitmap()->getWidth() + 10;
    UOffscreen tooWide(view, URect(0, 0, wide, 20));
    EXPECT_FALSE(tooWide.prepare());
}

TEST_F(MultiPaneTest, ADialogPassesWhatItDoesNotHandleToItsOwnerOnly) {
    struct Owner : TestWindow {
        using TestWindow::TestWindow;
        int handleMessage(FMessage* message) override {
            if (message->isNamed("Ping")) ++pings;
            return message->isNamed("Ping") ? 1 : TestWindow::handleMessage(message);
        }
        int pings { 0 };
    };
    auto* owner = new Owner(URect(100, 100, 400, 300));
    auto* dialog = new UDialog(URect(120, 120, 320, 220), UWindow::WindowFramed, "Tools");
    EXPECT_TRUE(dialog->getHandle());
    FMessage* ping = new FMessage("Ping");
    EXPECT_EQ(dialog->handleMessage(ping), 0) << "no owner: nothing passed on";
    owner->addOwnedWindow(dialog);
    EXPECT_EQ(dialog->handleMessage(ping), 1);
    EXPECT_EQ(owner->pings, 1);
    ping->release();
    dialog->close();
    owner->close();
    pump();
}

}  // namespace
