#include "collect/CmLinkedList.h"
#include "collect/FMessage.h"
#include "gui/windows/UWindowPlane.h"
#include "platform/win/Metrics.h"
#include "platform/win/Monitor.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

namespace {

// A window whose destroy leaves it where it is.
class StuckWindow : public TestWindow {
public:
    using TestWindow::TestWindow;
    void destroy() override { ++destroys; }
    void reallyDestroy() { UWindow::destroy(); }
    int destroys { 0 };
};

// Answers every framework message with a number.
class AnsweringWindow : public TestWindow {
public:
    AnsweringWindow(const URect& frame, int answer) : TestWindow(frame), answer(answer) { }
    int handleMessage(FMessage* message) override {
        ++asked;
        return message->isNamed("Ping") ? answer : TestWindow::handleMessage(message);
    }
    int answer;
    int asked { 0 };
};

win::Monitor monitorAt(int x, int y, bool primary) {
    win::Monitor monitor;
    monitor.rect = win::Rect::ofSize(x, y, 100, 100);
    monitor.workRect = win::Rect::ofSize(x, y, 100, 90);
    monitor.primary = primary;
    return monitor;
}

}  // namespace

using UDesktopTest = WindowTest;

TEST_F(UDesktopTest, FivePlanesOfTheScreensSize) {
    const URect screen = UDesktop::getScreenRect();
    // One monitor: the full-screen client area of the primary monitor.
    EXPECT_EQ(screen, URect(0, 0, system->getSystemMetrics(win::SM_CXFULLSCREEN),
                            system->getSystemMetrics(win::SM_CYFULLSCREEN)));
    EXPECT_EQ(desktop->getFrame(), screen);
    ASSERT_EQ(desktop->getSubviewCount(), UDesktop::planeCount);
    const UWindowPlane* planes[] { desktop->getPopupPlane(), desktop->getModalPlane(), desktop->getPanelPlane(),
                                   desktop->getFullScreenPlane(), desktop->getDocumentPlane() };
    for (int index = 0; index < UDesktop::planeCount; ++index) {
        EXPECT_EQ(desktop->getSubviews()->at(index), planes[index]);
        EXPECT_EQ(planes[index]->getFrame(), screen);
        EXPECT_TRUE(planes[index]->isKindOf("UWindowPlane"));
    }
    EXPECT_EQ(UDesktop::get(), desktop);
}

TEST_F(UDesktopTest, AnAddedWindowIsItsPlanesFrontWindow) {
    auto* first = openWindow(URect(100, 100, 300, 300));
    EXPECT_EQ(desktop->getFrontDocumentWindow(), first);
    auto* second = openWindow(URect(150, 150, 300, 300));
    EXPECT_EQ(desktop->getFrontDocumentWindow(), second);
    EXPECT_EQ(desktop->getDocumentPlane()->getBackWindow(), first);
    EXPECT_EQ(first->getSuperview(), nullptr) << "a plane is not its windows' superview";
    desktop->getDocumentPlane()->sendToBack(second);
    EXPECT_EQ(desktop->getFrontDocumentWindow(), first);
    EXPECT_EQ(desktop->getWindowCount(), 2);
    EXPECT_EQ(desktop->findWindowByHandle(second->getHandle()), second);
    EXPECT_EQ(desktop->windowFromPoint(UPoint(120, 120)), first);
    EXPECT_EQ(desktop->windowFromPoint(UPoint(10, 10)), nullptr);
}

TEST_F(UDesktopTest, FittingARectangleKeepsItThirtyPixelsFromTheTopLeft) {
    URect large(0, 0, 5000, 4000);
    desktop->fitRectToScreen(large);
    EXPECT_EQ(large, URect(30, 30, 5030, 4030));
    // A small one is centred in the work area (the frame window less 4 at the top, 40 at the bottom).
    const URect work = desktop->getWorkArea();
    EXPECT_EQ(work.top, 4);
    URect small(0, 0, 100, 50);
    desktop->fitRectToScreen(small);
    EXPECT_EQ(small.left, (work.getWidth() - 100) / 2);
    EXPECT_EQ(small.top, 4 + (work.getHeight() - 50) / 2);
}

TEST_F(UDesktopTest, FindingAWindowByModelNeedsAnAnswerOfExactlyOne) {
    CmObject model;
    auto* twice = openWindow(URect(100, 100, 300, 300));
    auto* once = openWindow(URect(150, 150, 300, 300));
    auto* other = new OtherTestWindow(URect(200, 200, 300, 300));
    for (TestWindow* window : { twice, once, static_cast<TestWindow*>(other) }) window->model = &model;
    twice->modelAnswer = 2;
    once->modelAnswer = 1;
    other->modelAnswer = 1;
    EXPECT_EQ(desktop->findWindow("TestWindow", &model), other) << "kinds of the class count, front first";
    other->modelAnswer = 2;
    EXPECT_EQ(desktop->findWindow("TestWindow", &model), once);
    once->modelAnswer = 2;
    EXPECT_EQ(desktop->findWindow(nullptr, &model), nullptr);
    // Without a model the class must match exactly.
    EXPECT_EQ(desktop->findWindow("TestWindow", nullptr), once);
    EXPECT_EQ(desktop->findWindow("OtherTestWindow", nullptr), other);
    CmLinkedList found;
    desktop->collectWindows("OtherTestWindow", &found);
    EXPECT_EQ(found.getCount(), 1);
    desktop->collectWindows(nullptr, &found);
    EXPECT_EQ(found.getCount(), 4);
}

TEST_F(UDesktopTest, MessagesGoToEveryWindowUntilOneAnswers) {
    auto* silent = new AnsweringWindow(URect(100, 100, 300, 300), 0);
    auto* answering = new AnsweringWindow(URect(100, 100, 300, 300), 7);
    auto* behind = new AnsweringWindow(URect(100, 100, 300, 300), 9);
    desktop->getDocumentPlane()->sendToBack(behind);
    desktop->getDocumentPlane()->orderSubviewFirst(silent);
    FMessage* ping = new FMessage("Ping");
    EXPECT_EQ(desktop->handleMessage(ping), 7);
    ping->release();
    EXPECT_EQ(silent->asked, 1);
    EXPECT_EQ(answering->asked, 1);
    EXPECT_EQ(behind->asked, 0);
}

TEST_F(UDesktopTest, DestroyingWindowsOfAClassStopsAfterAThousand) {
    auto* stuck = new StuckWindow(URect(100, 100, 300, 300));
    auto* other = openWindow(URect(100, 100, 300, 300));
    EXPECT_TRUE(desktop->destroyWindowsOfClass("TestWindow"));
    EXPECT_EQ(desktop->planeOf(other), nullptr) << "the front window went first";
    EXPECT_EQ(stuck->destroys, 999) << "1000 destroys in all";
    EXPECT_FALSE(desktop->destroyWindowsOfClass("OtherTestWindow"));
    stuck->reallyDestroy();
}

TEST_F(UDesktopTest, ClosingAllWindowsAsksOnlyTheDesktop) {
    openWindow(URect(100, 100, 300, 300));
    auto* panel = openWindow(URect(100, 100, 300, 300));
    desktop->getDocumentPlane()->removeSubview(panel);
    desktop->getPanelPlane()->addSubview(panel);
    // A modal capture refuses every close.
    auto* capture = openWindow(URect(400, 400, 500, 500));
    desktop->getDocumentPlane()->removeSubview(capture);
    controller->beginModalCapture(capture);
    EXPECT_FALSE(desktop->closeAllWindows());
    EXPECT_EQ(desktop->getWindowCount(), 3);
    controller->endModalCapture(capture);
    desktop->getDocumentPlane()->addSubview(capture);
    EXPECT_TRUE(desktop->closeAllWindows());
    EXPECT_EQ(desktop->getWindowCount(), 0);
}

TEST_F(UDesktopTest, PanelsHideWithTheApplicationUnlessTheyStay) {
    auto* panel = openWindow(URect(100, 100, 300, 300));
    auto* staying = openWindow(URect(100, 100, 300, 300), TestWindow::defaultStyle | UWindow::WindowStaysWithPanels);
    for (UWindow* window : { static_cast<UWindow*>(panel), static_cast<UWindow*>(staying) }) {
        desktop->getDocumentPlane()->removeSubview(window);
        desktop->getPanelPlane()->addSubview(window);
    }
    desktop->hidePanels(true);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(staying->isVisible());
    desktop->hidePanels(false);
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(UDesktopTest, MonitorsBeyondTheSixteenthAreNotFound) {
    EXPECT_EQ(desktop->monitorIndexForPoint(UPoint(5000, 5000)), 0) << "one monitor: always 0";
    std::vector<win::Monitor> monitors;
    for (int index = 0; index < 18; ++index) monitors.push_back(monitorAt(index * 100, 0, index == 2));
    backend->changeMonitors(monitors);
    pump();
    EXPECT_EQ(desktop->getMonitorCount(), 18);
    EXPECT_EQ(desktop->getPrimaryMonitorIndex(), 2);
    EXPECT_EQ(desktop->monitorIndexForPoint(UPoint(550, 50)), 5);
    EXPECT_EQ(desktop->monitorIndexForPoint(UPoint(1650, 50)), 0) << "the 17th monitor is not recorded";
    URect rect;
    EXPECT_TRUE(desktop->getMonitorRect(5, rect, true));
    EXPECT_EQ(rect, URect(500, 0, 600, 90));
    EXPECT_TRUE(desktop->getMonitorRect(16, rect, false));
    EXPECT_EQ(rect, desktop->getFrame());
    // Several monitors: the screen is the virtual screen, and a new rectangle
    // is centred on the primary monitor.
    EXPECT_EQ(UDesktop::getScreenRect(), URect(0, 0, 1800, 100));
    URect placed(0, 0, 50, 40);
    desktop->fitRectToScreen(placed);
    EXPECT_EQ(placed, URect(225, 30, 275, 70));
}

TEST_F(UDesktopTest, ADisplayChangeShrinksWindowsLargerThanTheScreen) {
    auto* large = openWindow(URect(0, 0, 900, 700));
    auto* small = openWindow(URect(10, 10, 100, 50));
    backend->changeMonitors({ monitorAt(0, 0, true) });
    pump();
    const URect screen = UDesktop::getScreenRect();
    EXPECT_EQ(screen, URect(0, 0, 100, 90 - system->getSystemMetrics(win::SM_CYCAPTION)));
    UPoint size;
    large->getSize(size);
    EXPECT_EQ(size, UPoint(screen.getWidth(), screen.getHeight()));
    small->getSize(size);
    EXPECT_EQ(size, UPoint(90, 40));
}
