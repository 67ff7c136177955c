#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "gui/drawing/UDrawDevice.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/views/UScrollView.h"
#include "gui/windows/UWindowOwner.h"
#include "gui/windows/UWindowPlane.h"
#include "platform/win/Keys.h"
#include "platform/win/Messages.h"
#include "platform/win/MinMaxInfo.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

namespace {

// An owner that answers the close question as told and records what it hears.
class TestOwner : public UWindowOwner {
public:
    int windowMessage(FMessage* message) override {
        heard.push_back(message->getId());
        windows.push_back(static_cast<UWindow*>(message->getObjectAttribute(windowAttribute)));
        return answer;
    }
    int answer { 1 };
    std::vector<std::int32_t> heard;
    std::vector<UWindow*> windows;
};

// A view that may say it paints its whole client area while drawing nothing,
// so that whatever was beneath it stays visible.
class ClaimingView : public UView {
public:
    ClaimingView(const URect& frame, bool claims) : UView(frame, "claiming"), claims(claims) { }
    bool paintsWholeClient() const override { return claims; }
    bool drawSubviews(const URect&) override { return true; }

private:
    bool claims { false };
};

}  // namespace

class UWindowTest : public WindowTest {
protected:
    bool isOpen(const UWindow* window) const { return desktop->planeOf(window) != nullptr; }
    UPoint sizeOf(UWindow* window) const {
        UPoint size;
        window->getSize(size);
        return size;
    }
    UPoint locationOf(UWindow* window) const {
        UPoint location;
        window->getLocation(location);
        return location;
    }

    // A point of the window and whether the marker laid under a repaint is still there.
    struct MarkerProbe {
        const char* name;
        UPoint at;
        bool keepsMarker;
    };
    static constexpr std::uint32_t marker { 0xC80000u };
    // Fills the window with the marker, repaints it whole and looks at each probe.
    void expectMarkerAfterRepaint(UWindow* window, std::initializer_list<MarkerProbe> probes) {
        pump();
        {
            UDrawPort port(window);
            port.setBrush(UBrush(UColor::fromRgb(marker)));
            port.fillRect(URect(0, 0, 400, 300));
        }
        window->invalidate();
        pump();
        for (const MarkerProbe& p : probes)
            EXPECT_EQ((clientPixelAt(window, p.at.x, p.at.y) & 0xFFFFFFu) == marker, p.keepsMarker) << p.name;
    }
};

TEST_F(UWindowTest, ANewWindowStartsHiddenWithDefaultLimits) {
    auto* window = new TestWindow(URect(100, 100, 400, 300));
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->isUpdateDeferred());
    URect limits;
    window->getSizeLimits(limits);
    EXPECT_EQ(limits, URect(80, 20, 10000, 10000));
    EXPECT_EQ(window->getClientRect(), URect(0, 0, 300, 200));
    window->setSize(UPoint(10, 10000));
    EXPECT_EQ(sizeOf(window), UPoint(80, 10000));
    window->setSizeLimits(URect(100, 100, 500, 400));
    EXPECT_EQ(sizeOf(window), UPoint(100, 400)) << "new limits apply to the current size";
    window->destroy();
}

TEST_F(UWindowTest, RememberedGeometryIsAppliedAtTheFirstShowAndStoredAtDestruction) {
    defaults->setObject("TestWindow", "Size", new UPoint(320, 240));
    defaults->setObject("TestWindow", "Location", new UPoint(60, 70));
    auto* window = new TestWindow(URect(100, 100, 400, 300), TestWindow::defaultStyle | UWindow::WindowRememberSize |
                                                                 UWindow::WindowRememberLocation);
    window->show();
    EXPECT_EQ(sizeOf(window), UPoint(320, 240));
    EXPECT_EQ(locationOf(window), UPoint(60, 70));
    // Later shows keep what the window has.
    defaults->setObject("TestWindow", "Size", new UPoint(500, 500));
    window->hide();
    window->show();
    EXPECT_EQ(sizeOf(window), UPoint(320, 240));
    window->setSize(UPoint(200, 150));
    window->setLocation(UPoint(30, 40));
    window->destroy();
    auto* size = static_cast<UPoint*>(defaults->getObject("TestWindow", "Size", "UPoint"));
    auto* location = static_cast<UPoint*>(defaults->getObject("TestWindow", "Location", "UPoint"));
    ASSERT_NE(size, nullptr);
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(*size, UPoint(200, 150));
    EXPECT_EQ(*location, UPoint(30, 40));

    // Without the style bits nothing is read or written.
    defaults->setObject("OtherTestWindow", "Size", new UPoint(320, 240));
    auto* plain = new OtherTestWindow(URect(100, 100, 400, 300));
    plain->show();
    EXPECT_EQ(sizeOf(plain), UPoint(300, 200));
    plain->destroy();
    EXPECT_EQ(*static_cast<UPoint*>(defaults->getObject("OtherTestWindow", "Size", nullptr)), UPoint(320, 240));
}

TEST_F(UWindowTest, CloseAsksTheOwnerAndOnlyAnAnswerOfOneAgrees) {
    TestOwner owner;
    auto* window = openWindow(URect(100, 100, 400, 300));
    window->setOwner(&owner);
    for (int refusal : { 0, 2 }) {
        owner.answer = refusal;
        EXPECT_FALSE(window->close());
        EXPECT_TRUE(isOpen(window));
    }
    EXPECT_EQ(owner.heard, (std::vector<std::int32_t> { 0, 0 }));
    owner.answer = 1;
    owner.heard.clear();
    EXPECT_TRUE(window->close());
    // Asked (0), then told at destruction (1), each with the window.
    EXPECT_EQ(owner.heard, (std::vector<std::int32_t> { 0, 1 }));
    EXPECT_EQ(owner.windows[0], owner.windows[1]);
    EXPECT_EQ(desktop->getWindowCount(), 0);
}

TEST_F(UWindowTest, TheHostsCloseButtonRunsTheSameProtocol) {
    TestOwner owner;
    owner.answer = 0;
    auto* window = openWindow(URect(100, 100, 400, 300));
    window->setOwner(&owner);
    backend->requestClose(system->getWindowSurface(window->getHandle()));
    pump();
    EXPECT_TRUE(isOpen(window));
    owner.answer = 1;
    backend->requestClose(system->getWindowSurface(window->getHandle()));
    pump();
    EXPECT_EQ(desktop->getWindowCount(), 0);
}

TEST_F(UWindowTest, AnOwnedWindowThatRefusesStopsItsOwnersClose) {
    TestOwner refusing;
    refusing.answer = 0;
    auto* main = openWindow(URect(100, 100, 400, 300), TestWindow::defaultStyle, "main");
    auto* first = openWindow(URect(120, 120, 300, 300), TestWindow::defaultStyle, "first");
    auto* second = openWindow(URect(140, 140, 300, 300), TestWindow::defaultStyle, "second");
    main->addOwnedWindow(first);
    main->addOwnedWindow(second);
    second->setOwner(&refusing);
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(isOpen(main));
    EXPECT_FALSE(isOpen(first)) << "owned windows close in order until one refuses";
    EXPECT_TRUE(isOpen(second));
    EXPECT_EQ(second->getOwnerWindow(), main);
    // Destroying skips every check and takes the owned windows along.
    main->destroy();
    EXPECT_EQ(desktop->getWindowCount(), 0);
}

TEST_F(UWindowTest, OwnedWindowsChangeTheDesktopsWindowList) {
    ChangeWatcher watcher;
    desktop->addDependent(&watcher);
    auto* main = openWindow(URect(100, 100, 400, 300), TestWindow::defaultStyle, "main");
    auto* other = openWindow(URect(120, 120, 300, 300), TestWindow::defaultStyle, "other");
    auto* owned = openWindow(URect(140, 140, 300, 300), TestWindow::defaultStyle, "owned");
    main->addOwnedWindow(owned);
    main->addOwnedWindow(owned);
    EXPECT_EQ(main->getOwnedWindows().getCount(), 1);
    other->addOwnedWindow(owned);
    EXPECT_EQ(main->getOwnedWindows().getCount(), 0) << "a new owner takes it from the old one";
    EXPECT_EQ(owned->getOwnerWindow(), other);
    EXPECT_FALSE(main->removeOwnedWindow(owned));
    owned->setTitle("renamed");
    // Added, removed and added (the move), then the title.
    EXPECT_EQ(watcher.heard, (std::vector<FChangeMessage> { 1, 1, 1, 1 }));
    desktop->removeDependent(&watcher);
}

TEST_F(UWindowTest, SetLocationKeepsTheWindowWithinReach) {
    auto* window = openWindow(URect(100, 100, 300, 200));
    const URect screen = UDesktop::getScreenRect();
    // Far off the screen less its 50-pixel margin: it just touches that area.
    window->setLocation(UPoint(5000, 5000));
    EXPECT_EQ(locationOf(window), UPoint(screen.right - 50, screen.bottom - 50));
    // Left of the screen: brought in, then raised to the screen's left edge.
    window->setLocation(UPoint(-500, 10));
    EXPECT_EQ(locationOf(window), UPoint(0, 10));
    window->setLocation(UPoint(-20, -30));
    EXPECT_EQ(locationOf(window), UPoint(0, 0));
    window->setLocation(UPoint(400, 300));
    EXPECT_EQ(locationOf(window), UPoint(400, 300));
    EXPECT_EQ(window->getFrame(), URect(400, 300, 600, 400));
}

TEST_F(UWindowTest, MinimizingWithoutTheMinimizeBoxHidesAndSelectShowsAgain) {
    auto* window = openWindow(URect(100, 100, 400, 300), UWindow::WindowResizable);
    window->minimize(true);
    EXPECT_TRUE(window->isMinimized());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(system->isWindowVisible(window->getHandle()));
    window->select();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(system->isWindowVisible(window->getHandle()));
}

TEST_F(UWindowTest, MinimizingNativelyFollowsTheWindowAndShiftTakesTheOwnedWindowsAlong) {
    auto* main = openWindow(URect(100, 100, 400, 300), TestWindow::defaultStyle, "main");
    auto* owned = openWindow(URect(150, 150, 300, 300), TestWindow::defaultStyle, "owned");
    main->addOwnedWindow(owned);
    ASSERT_FALSE(UWindow::getOwnedWindowsFollowMinimize());
    main->minimize(true);
    EXPECT_TRUE(main->isMinimized());
    EXPECT_TRUE(system->isIconic(main->getHandle()));
    EXPECT_FALSE(owned->isMinimized()) << "the preference is off";
    EXPECT_EQ(sizeOf(main), UPoint(300, 200)) << "the normal size while minimised";
    main->minimize(false);
    EXPECT_FALSE(main->isMinimized());

    backend->pressKey(win::VK_LSHIFT);
    pump();
    main->minimize(true);
    EXPECT_TRUE(owned->isMinimized());
    EXPECT_FALSE(UWindow::getOwnedWindowsFollowMinimize()) << "Shift only lends the preference";
    backend->releaseKey(win::VK_LSHIFT);
    pump();
    main->minimize(false);
    EXPECT_FALSE(main->isMinimized());
    EXPECT_TRUE(owned->isMinimized()) << "restoring is passed on only to windows without a minimise box";

    main->maximize(true);
    EXPECT_TRUE(main->isMaximized());
    EXPECT_EQ(sizeOf(main), UPoint(300, 200));
    main->maximize(false);
    EXPECT_FALSE(main->isMaximized());
}

TEST_F(UWindowTest, MinMaxInfoUsesTheZoomRectangleAndTheSizeLimits) {
    auto* window = openWindow(URect(100, 100, 400, 300));
    window->setZoomRect(URect(0, 0, 640, 480));
    window->setSizeLimits(URect(120, 90, 20000, 700));
    win::MinMaxInfo info;
    system->sendMessage(window->getHandle(), win::WM_GETMINMAXINFO, 0, reinterpret_cast<win::LParam>(&info));
    // The host frames this window: its frame adds nothing.
    EXPECT_EQ(info.maxSize, (win::Point { 640, 480 }));
    EXPECT_EQ(info.minTrackSize, (win::Point { 120, 90 }));
    EXPECT_EQ(info.maxTrackSize, (win::Point { UDesktop::getScreenRect().getWidth(), 700 }))
        << "the maximum is limited to the screen";
}

TEST_F(UWindowTest, AClickOnADocumentWindowBehindAModalWindowIsEaten) {
    auto* document = openWindow(URect(100, 100, 400, 300), TestWindow::defaultStyle, "document");
    auto* view = new RecordingView(URect(0, 0, 300, 200), "view", &journal);
    document->addSubview(view);
    auto* modal = openWindow(URect(500, 500, 700, 600), TestWindow::defaultStyle, "modal");
    desktop->getDocumentPlane()->removeSubview(modal);
    desktop->getModalPlane()->addSubview(modal);
    pump();
    journal.clear();
    EXPECT_EQ(system->sendMessage(document->getHandle(), win::WM_MOUSEACTIVATE, 0, 0),
              win::LResult { win::MA_NOACTIVATEANDEAT });
    EXPECT_NE(system->sendMessage(modal->getHandle(), win::WM_MOUSEACTIVATE, 0, 0),
              win::LResult { win::MA_NOACTIVATEANDEAT })
        << "the modal window itself activates as usual";
    clickAt(UPoint(150, 150));
    EXPECT_TRUE(journal.empty()) << "the press never reaches the window";
}

TEST_F(UWindowTest, TheWheelGoesToTheViewUnderTheMouseAndUpItsSuperviews) {
    auto* window = openWindow(URect(100, 100, 400, 300));
    auto* outer = new RecordingView(URect(10, 10, 200, 150), "outer", &journal);
    auto* inner = new RecordingView(URect(10, 10, 100, 100), "inner", &journal);
    outer->addSubview(inner);
    window->addSubview(outer);
    outer->answerWheel = true;
    journal.clear();
    system->sendMessage(window->getHandle(), win::WM_MOUSEWHEEL, win::makeWParam(0, -240), win::makeLParam(130, 130));
    EXPECT_EQ(journal, (Journal { "inner:wheel", "outer:wheel" }));
    EXPECT_EQ(inner->wheelDistance, -2);
    EXPECT_EQ(outer->wheelDistance, -2);
}

TEST_F(UWindowTest, TheRememberedFocusViewIsForgottenOnceItLeavesTheTree) {
    auto* window = openWindow(URect(100, 100, 400, 300));
    auto* view = new RecordingView(URect(10, 10, 50, 50), "view");
    window->addSubview(view);
    window->setFocusView(view);
    EXPECT_EQ(window->getFocusView(), view);
    window->removeSubview(view);
    EXPECT_EQ(window->getFocusView(), nullptr);
    window->addSubview(view);
    EXPECT_EQ(window->getFocusView(), nullptr) << "forgotten, not just hidden";
    window->setFocusView(window);
    EXPECT_EQ(window->getFocusView(), window);
}

TEST_F(UWindowTest, FrameworkMessagesActivateAndCloseWithoutAsking) {
    TestOwner owner;
    owner.answer = 0;
    auto* first = openWindow(URect(100, 100, 400, 300), TestWindow::defaultStyle, "first");
    auto* second = openWindow(URect(150, 150, 400, 300), TestWindow::defaultStyle, "second");
    EXPECT_EQ(desktop->getFrontDocumentWindow(), second);
    FMessage* activate = new FMessage("Activate");
    EXPECT_EQ(first->handleMessage(activate), 1);
    activate->release();
    EXPECT_EQ(desktop->getFrontDocumentWindow(), first);
    first->setOwner(&owner);
    FMessage* close = new FMessage("closeWindow");
    EXPECT_EQ(first->handleMessage(close), 1);
    close->release();
    EXPECT_EQ(desktop->getWindowCount(), 1);
    EXPECT_EQ(owner.heard, (std::vector<std::int32_t> { 1 })) << "told, never asked";
}

TEST_F(UWindowTest, ALeftPressNoViewTakesDragsAWindowThatAllowsIt) {
    auto* window = openWindow(URect(100, 100, 400, 300), TestWindow::defaultStyle | UWindow::WindowDragByBackground);
    backend->moveMouse({ 150, 150 });
    backend->pressButton(win::MouseButton::left);
    backend->moveMouse({ 180, 170 }, 20 * ms);
    backend->moveMouse({ 200, 190 }, 40 * ms);
    backend->releaseButton(win::MouseButton::left, 60 * ms);
    runFor(100 * ms);
    EXPECT_EQ(locationOf(window), UPoint(150, 140));
    // The first move without a button ends the drag.
    backend->moveMouse({ 220, 210 });
    runFor(20 * ms);
    EXPECT_EQ(locationOf(window), UPoint(150, 140));
    EXPECT_FALSE(system->getCapture());
}

TEST_F(UWindowTest, HostResizingLaysTheTreeOutAgain) {
    auto* window = openWindow(URect(100, 100, 400, 300));
    auto* follower = new UView(URect(10, 10, 290, 190), "follower");
    follower->setAutosizeFlags(UView::AutosizeFollowRight | UView::AutosizeKeepLeft | UView::AutosizeFollowBottom |
                               UView::AutosizeKeepTop);
    window->addSubview(follower);
    backend->hostResize(system->getWindowSurface(window->getHandle()), 400, 260);
    pump();
    EXPECT_EQ(window->getClientRect(), URect(0, 0, 400, 260));
    EXPECT_EQ(follower->getFrame(), URect(10, 10, 390, 250));
}

TEST_F(UWindowTest, GeometryRecordsRoundTripThroughAStream) {
    auto* source = openWindow(URect(100, 120, 400, 320));
    FMemoryStream stream;
    EXPECT_TRUE(source->storeGeometry(&stream));
    EXPECT_EQ(stream.getLength(), 4 * 4 + 2 * 2);
    stream.rewind();
    auto* target = openWindow(URect(10, 10, 110, 110));
    EXPECT_TRUE(target->restoreGeometry(&stream));
    EXPECT_EQ(locationOf(target), UPoint(100, 120));
    EXPECT_EQ(sizeOf(target), UPoint(300, 200));
    // A window that may not be resized keeps its size.
    stream.rewind();
    auto* fixed = openWindow(URect(10, 10, 110, 110), 0);
    EXPECT_TRUE(fixed->restoreGeometry(&stream));
    EXPECT_EQ(locationOf(fixed), UPoint(100, 120));
    EXPECT_EQ(sizeOf(fixed), UPoint(100, 100));
    // A record cut short changes nothing.
    FMemoryStream shortRecord;
    shortRecord.writeInt32(5);
    shortRecord.rewind();
    EXPECT_FALSE(target->restoreGeometry(&shortRecord));
    EXPECT_EQ(locationOf(target), UPoint(100, 120));
}

TEST_F(UWindowTest, AWindowReleasedWithoutDestroyLeavesItsPlane) {
    auto* window = openWindow(URect(100, 100, 400, 300));
    const win::WindowHandle handle = window->getHandle();
    window->release();
    EXPECT_EQ(desktop->getWindowCount(), 0);
    EXPECT_EQ(controller->getActiveDocumentWindow(), nullptr);
    EXPECT_FALSE(system->isWindow(handle)) << "the native window goes with it";
}

TEST_F(UWindowTest, AHeldDeviceFollowsItsWindowsPixelsAndStopsWithIt) {
    auto* window = openWindow(URect(100, 100, 400, 300));
    UDrawDevice* device = window->getDrawDevice();
    ASSERT_NE(device, nullptr);
    // A new size gives the window new pixels; the device draws into those.
    window->setSize(UPoint(500, 400));
    pump();
    device->setBrushColorIndex(UColor::Named::red);
    device->fillRect(URect(400, 300, 410, 310));
    EXPECT_EQ(pixelAt(window, 405, 305) & 0xFFFFFF, 0xFF0000u);
    device->release();
    device = window->getDrawDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(window->getCachedDrawDevice(), device);
    window->destroy();
    // Its window is gone: drawing does nothing.
    device->setBrushColorIndex(UColor::Named::red);
    device->fillRect(URect(0, 0, 10, 10));
    device->release();
}

// The erase before a repaint leaves the area of a view that paints its whole
// client area to that view (here one that draws nothing, so that the marker
// beneath stays); every other part of the window is erased as before,
// including the areas of such views that are hidden or do not say so.
TEST_F(UWindowTest, TheRepaintEraseLeavesOutTheViewsThatPaintTheirWholeArea) {
    auto* window = openWindow(URect(100, 100, 500, 400));
    auto* whole = new ClaimingView(URect(10, 10, 110, 60), true);
    auto* plain = new ClaimingView(URect(120, 10, 220, 60), false);
    auto* hidden = new ClaimingView(URect(230, 10, 330, 60), true);
    auto* inner = new ClaimingView(URect(20, 30, 60, 50), true);
    auto* holder = new ClaimingView(URect(10, 100, 110, 200), false);
    // A scroll view whose content paints its whole area: neither the window
    // nor the scroll view's background goes under it, but beside it.
    auto* content = new ClaimingView(URect(0, 0, 50, 50), true);
    auto* scroll = new UScrollView(URect(150, 100, 250, 200), 0, content);
    window->addSubview(whole);
    window->addSubview(plain);
    window->addSubview(hidden);
    window->addSubview(holder);
    window->addSubview(scroll);
    holder->addSubview(inner);
    hidden->hide();
    expectMarkerAfterRepaint(window, {
                                         { "a view that paints its whole area", UPoint(60, 30), true },
                                         { "a view that does not say so", UPoint(170, 30), false },
                                         { "a hidden view that would", UPoint(280, 30), false },
                                         { "a nested view that paints its whole area", UPoint(50, 145), true },
                                         { "its holder beside it", UPoint(15, 105), false },
                                         { "scroll content that paints its whole area", UPoint(170, 120), true },
                                         { "the scroll view beside its content", UPoint(230, 180), false },
                                         { "the window between the views", UPoint(115, 80), false },
                                     });
}

// A scroll view that fills its background leaves out, beside the window's erase, every view
// inside that paints its whole area, at any depth: here a row of a content that does not
// paint itself. One that leaves its background to its content is erased by the window.
TEST_F(UWindowTest, AScrollViewsBackgroundLeavesOutTheViewsInsideThatPaintTheirWholeArea) {
    auto* window = openWindow(URect(100, 100, 500, 400));
    auto* content = new ClaimingView(URect(0, 0, 80, 80), false);
    auto* row = new ClaimingView(URect(0, 10, 80, 30), true);
    content->addSubview(row);
    auto* filled = new UScrollView(URect(10, 10, 110, 110), 0, content);
    auto* own = new UScrollView(URect(150, 10, 250, 110), UScrollView::ownBackgroundFlag,
                                new ClaimingView(URect(0, 0, 50, 50), false));
    window->addSubview(filled);
    window->addSubview(own);
    expectMarkerAfterRepaint(window,
                             {
                                 { "a row of the content that paints its whole area", UPoint(50, 25), true },
                                 { "the content beside its row", UPoint(50, 60), false },
                                 { "the scroll view beside its content", UPoint(100, 100), false },
                                 { "a scroll view that leaves its background to the content", UPoint(230, 90), false },
                             });
}
