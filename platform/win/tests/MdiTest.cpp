// Document windows inside a frame (the MDI client and the default frame and
// child procedures), the frames the window system draws, and push buttons.

#include "platform/win/tests/TestWindows.h"

#include "platform/win/BackingStore.h"
#include "platform/win/Commands.h"
#include "platform/win/Controls.h"
#include "platform/win/FrameLayout.h"
#include "platform/win/Keys.h"
#include "platform/win/Mdi.h"
#include "platform/win/MdiScroll.h"
#include "platform/win/MenuFlags.h"
#include "platform/win/MenuLayout.h"
#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "platform/win/NonClientPainter.h"
#include "platform/win/ScrollBarControl.h"
#include "platform/win/Styles.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/TargetPainter.h"
#include "platform/win/WindowClass.h"

namespace win::test {

namespace {

constexpr const char* frameClass = "TestFrame";
constexpr const char* childClass = "TestMdiChild";
constexpr std::uint32_t childStyle = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

WindowHandle mdiClient;
std::vector<Received>* childLog = nullptr;

// The frame makes its client when it is created, so the client follows its first size.
LResult frameProc(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    WindowSystem& system = *WindowSystem::get();
    if (message == WM_CREATE) {
        ClientCreateStruct create;
        mdiClient = system.createWindow(WS_EX_CLIENTEDGE, mdiClientClassName, "",
                                        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, 0, 0, 0, 0,
                                        window, 1, &create);
    }
    return Mdi::defFrameProc(system, window, mdiClient, message, wParam, lParam);
}

LResult childProc(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    if (childLog != nullptr) childLog->push_back(Received { window, message, wParam, lParam });
    return Mdi::defChildProc(*WindowSystem::get(), window, message, wParam, lParam);
}

std::uint32_t argbOf(int colorIndex) {
    const std::uint32_t c = SystemMetrics::getColor(colorIndex);
    return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

class MdiTest : public WindowSystemTest {
protected:
    void SetUp() override {
        WindowSystemTest::SetUp();
        childLog = &heard;
        WindowClass frame;
        frame.name = frameClass;
        frame.procedure = frameProc;
        ASSERT_NE(system->registerClass(frame), 0);
        WindowClass child;
        child.name = childClass;
        child.procedure = childProc;
        child.background = background;
        ASSERT_NE(system->registerClass(child), 0);
        mdiClient = WindowHandle {};
        frameWindow =
            system->createWindow(0, frameClass, "Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 100, 100, 800, 600, {});
        ASSERT_TRUE(mdiClient);
        system->showWindow(frameWindow, SW_SHOW);
        dispatchAll();
    }

    void TearDown() override {
        childLog = nullptr;
        WindowSystemTest::TearDown();
    }

    WindowHandle openChild(const char* title, const Rect& rect) {
        const WindowHandle child = system->createWindow(WS_EX_MDICHILD, childClass, title, childStyle, rect.left,
                                                        rect.top, rect.width(), rect.height(), mdiClient);
        system->showWindow(child, SW_SHOW);
        dispatchAll();
        return child;
    }

    Rect clientAreaOf(WindowHandle window) const {
        Rect rect;
        system->getClientRect(window, rect);
        return rect;
    }

    Rect rectIn(WindowHandle window, WindowHandle parent) const {
        Rect rect;
        system->getWindowRect(window, rect);
        Point corners[2] { rect.topLeft(), { rect.right, rect.bottom } };
        system->mapWindowPoints({}, parent, corners, 2);
        return Rect { corners[0].x, corners[0].y, corners[1].x, corners[1].y };
    }

    // A pixel of a window's caption, in the frame's surface.
    std::uint32_t captionPixel(WindowHandle child) const {
        Rect rect;
        system->getWindowRect(child, rect);
        Rect frame;
        system->getWindowRect(frameWindow, frame);
        const SurfaceBuffer pixels = backend->getSurfaceBuffer(system->getWindowSurface(frameWindow));
        return pixels.pixelAt(rect.left - frame.left + 40, rect.top - frame.top + 8);
    }

    // Whether the frame's surface shows the glyph's button at rect (screen).
    bool showsButton(const Rect& rect, NonClientPainter::Button glyph) const {
        BackingStore expected;
        expected.resize(rect.width(), rect.height());
        DrawTarget target;
        target.surface = expected.getBuffer();
        target.clip = Region(Rect { 0, 0, rect.width(), rect.height() });
        TargetPainter painter(target);
        NonClientPainter::paintButton(painter, Rect { 0, 0, rect.width(), rect.height() }, glyph, false);
        Rect frame;
        system->getWindowRect(frameWindow, frame);
        const SurfaceBuffer shown = backend->getSurfaceBuffer(system->getWindowSurface(frameWindow));
        for (int y = 0; y < rect.height(); ++y) {
            for (int x = 0; x < rect.width(); ++x) {
                if (shown.pixelAt(rect.left - frame.left + x, rect.top - frame.top + y) !=
                    target.surface.pixelAt(x, y)) {
                    return false;
                }
            }
        }
        return true;
    }

    std::vector<Received> heard;
    WindowHandle frameWindow;
};

}  // namespace

TEST_F(MdiTest, TheClientFillsTheFrameAndChildrenActivateAsTheyAppear) {
    Rect frameClient;
    system->getClientRect(frameWindow, frameClient);
    EXPECT_EQ(rectIn(mdiClient, frameWindow), frameClient);
    EXPECT_EQ(system->getWindowLongPtr(mdiClient, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), 0)
        << "the client reserves no scroll bars";

    const WindowHandle first = openChild("First", Rect { 10, 10, 310, 210 });
    const WindowHandle second = openChild("Second", Rect { 50, 50, 350, 250 });
    EXPECT_EQ(Mdi::getActiveChild(*system, mdiClient), second);
    std::vector<Received> activations;
    for (const Received& r : heard) {
        if (r.message == WM_MDIACTIVATE) activations.push_back(r);
    }
    ASSERT_EQ(activations.size(), 3u) << "the first on its own, then both at the change";
    EXPECT_EQ(activations[1].window, first);
    EXPECT_EQ(WindowHandle::fromParam(static_cast<LParam>(activations[1].wParam)), first) << "wParam: the one going";
    EXPECT_EQ(WindowHandle::fromParam(activations[1].lParam), second) << "lParam: the one coming";
    EXPECT_EQ(captionPixel(second), argbOf(COLOR_ACTIVECAPTION));
    EXPECT_EQ(captionPixel(first), argbOf(COLOR_INACTIVECAPTION)) << "the part of its caption not covered";

    // A click into the first child brings it forward and activates it.
    Rect rect;
    system->getWindowRect(first, rect);
    backend->click(Point { rect.left + 20, rect.bottom - 20 });
    dispatchAll();
    EXPECT_EQ(Mdi::getActiveChild(*system, mdiClient), first);
    EXPECT_EQ(system->getWindow(mdiClient, GW_CHILD), first) << "on top";
    EXPECT_EQ(captionPixel(first), argbOf(COLOR_ACTIVECAPTION));
}

TEST_F(MdiTest, AMaximisedChildFillsTheClientNamesItselfInTheFrameAndPassesTheStateOn) {
    const WindowHandle first = openChild("First", Rect { 10, 10, 310, 210 });
    const WindowHandle second = openChild("Second", Rect { 50, 50, 350, 250 });
    system->sendMessage(mdiClient, WM_MDIMAXIMIZE, static_cast<WParam>(second.toParam()), 0);
    dispatchAll();
    Point origin;
    system->clientToScreen(second, origin);
    Point clientOrigin;
    system->clientToScreen(mdiClient, clientOrigin);
    EXPECT_EQ(origin, clientOrigin);
    EXPECT_EQ(clientAreaOf(second), clientAreaOf(mdiClient));
    EXPECT_EQ(system->getWindowText(frameWindow), "Frame - [Second]");
    EXPECT_EQ(Mdi::getMaximizedChild(*system, frameWindow), second);

    system->sendMessage(mdiClient, WM_MDINEXT, 0, mdiNextWindow);
    dispatchAll();
    EXPECT_EQ(Mdi::getActiveChild(*system, mdiClient), first);
    EXPECT_TRUE(system->isZoomed(first));
    EXPECT_FALSE(system->isZoomed(second));
    EXPECT_EQ(system->getWindowText(frameWindow), "Frame - [First]");

    // The restore button in the frame's bar strip restores it.
    const MenuHandle bar = system->getMenus().createMenu(false);
    const MenuHandle popup = system->getMenus().createMenu(true);
    system->getMenus().appendMenu(popup, MF_STRING, 1, "One");
    system->getMenus().appendMenu(bar, MF_POPUP, popup.id, "&File");
    system->setMenu(frameWindow, bar);
    dispatchAll();
    Rect buttons[3];
    ASSERT_TRUE(Mdi::getBarButtons(*system, frameWindow, system->getMenuBarRect(frameWindow), buttons));
    Rect frame;
    system->getWindowRect(frameWindow, frame);
    backend->click(Point { frame.left + buttons[1].left + 3, frame.top + buttons[1].top + 3 });
    dispatchAll();
    EXPECT_FALSE(system->isZoomed(first));
    EXPECT_EQ(system->getWindowText(frameWindow), "Frame");
}

TEST_F(MdiTest, DestroyingTheActiveChildActivatesTheNextAndControlF4ClosesIt) {
    const WindowHandle first = openChild("First", Rect { 10, 10, 310, 210 });
    const WindowHandle second = openChild("Second", Rect { 50, 50, 350, 250 });
    system->sendMessage(mdiClient, WM_MDIDESTROY, static_cast<WParam>(second.toParam()), 0);
    dispatchAll();
    EXPECT_FALSE(system->isWindow(second));
    EXPECT_EQ(Mdi::getActiveChild(*system, mdiClient), first);

    backend->pressKey(VK_CONTROL, 0, false);
    backend->pressKey(VK_F4, 0, false, 1 * ms);
    backend->advance(10 * ms);
    Message message;
    while (system->peekMessage(message, WindowHandle {}, 0, 0, PM_REMOVE)) {
        if (!Mdi::translateSysAccel(*system, mdiClient, message)) system->dispatchMessage(message);
    }
    dispatchAll();
    EXPECT_FALSE(system->isWindow(first)) << "closed through WM_SYSCOMMAND, WM_CLOSE and WM_MDIDESTROY";
}

TEST_F(MdiTest, TilingAndCascadingShareTheClientArea) {
    const WindowHandle first = openChild("First", Rect { 10, 10, 310, 210 });
    const WindowHandle second = openChild("Second", Rect { 50, 50, 350, 250 });
    const Rect area = clientAreaOf(mdiClient);
    // The front window takes the first place.
    system->sendMessage(mdiClient, WM_MDITILE, MDITILE_HORIZONTAL, 0);
    EXPECT_EQ(rectIn(second, mdiClient), (Rect { 0, 0, area.right, area.bottom / 2 }));
    EXPECT_EQ(rectIn(first, mdiClient), (Rect { 0, area.bottom / 2, area.right, area.bottom }));
    system->sendMessage(mdiClient, WM_MDITILE, MDITILE_VERTICAL, 0);
    EXPECT_EQ(rectIn(second, mdiClient), (Rect { 0, 0, area.right / 2, area.bottom }));
    EXPECT_EQ(rectIn(first, mdiClient), (Rect { area.right / 2, 0, area.right, area.bottom }));
    const std::vector<WindowHandle> both { first, second };
    EXPECT_EQ(Mdi::cascadeWindows(*system, mdiClient, 0, nullptr, both), 2);
    const int step = system->getSystemMetrics(SM_CYCAPTION) + system->getSystemMetrics(SM_CYFRAME);
    EXPECT_EQ(rectIn(second, mdiClient).topLeft(), (Point { step, step }));
    EXPECT_EQ(rectIn(first, mdiClient).topLeft(), (Point { 0, 0 }));
    EXPECT_EQ(system->getWindow(mdiClient, GW_CHILD), second) << "the last one in front";
}

TEST_F(MdiTest, ChildrenMoveByTheirCaptionAndSizeByTheirBorderWithinLimits) {
    const WindowHandle child = openChild("First", Rect { 10, 10, 310, 210 });
    Rect rect;
    system->getWindowRect(child, rect);
    backend->moveMouse(Point { rect.left + 60, rect.top + 8 });
    backend->pressButton(MouseButton::left, 1 * ms);
    backend->moveMouse(Point { rect.left + 100, rect.top + 38 }, 2 * ms);
    backend->releaseButton(MouseButton::left, 3 * ms);
    backend->advance(10 * ms);
    dispatchAll();
    EXPECT_EQ(rectIn(child, mdiClient), (Rect { 50, 40, 350, 240 }));

    system->getWindowRect(child, rect);
    backend->moveMouse(Point { rect.right - 2, rect.bottom - 2 });
    backend->pressButton(MouseButton::left, 1 * ms);
    backend->moveMouse(Point { rect.left - 500, rect.top - 500 }, 2 * ms);
    backend->releaseButton(MouseButton::left, 3 * ms);
    backend->advance(10 * ms);
    dispatchAll();
    const Rect sized = rectIn(child, mdiClient);
    EXPECT_EQ(sized.topLeft(), (Point { 50, 40 }));
    EXPECT_EQ(sized.width(), system->getSystemMetrics(SM_CXMINTRACK)) << "no smaller than the minimum";
    EXPECT_EQ(sized.height(), system->getSystemMetrics(SM_CYMINTRACK));
}

TEST_F(MdiTest, CaptionButtonsActWhenReleasedOnThem) {
    const WindowHandle child = openChild("First", Rect { 10, 10, 310, 210 });
    Rect rect;
    system->getWindowRect(child, rect);
    const FrameLayout layout(FrameLayout::Style { WS_CHILD | childStyle, WS_EX_MDICHILD, false, false }, rect.width(),
                             rect.height());
    const Rect maximize = layout.getMaximizeButton().offsetBy(rect.left, rect.top);
    // Pressed on the button but released elsewhere: nothing.
    backend->moveMouse(Point { maximize.left + 3, maximize.top + 3 });
    backend->pressButton(MouseButton::left, 1 * ms);
    backend->moveMouse(Point { maximize.left - 40, maximize.top + 3 }, 2 * ms);
    backend->releaseButton(MouseButton::left, 3 * ms);
    backend->advance(10 * ms);
    dispatchAll();
    EXPECT_FALSE(system->isZoomed(child));
    backend->click(Point { maximize.left + 3, maximize.top + 3 });
    dispatchAll();
    EXPECT_TRUE(system->isZoomed(child));
}

TEST_F(MdiTest, AMinimisedChildRestoresFromTheMinimisePlaceAndMaximisesFromTheMaximisePlace) {
    using Glyph = NonClientPainter::Button;
    struct Case {
        bool maximizePlace;
        bool zoomedAfter;
    };
    for (const Case& c : { Case { false, false }, Case { true, true } }) {
        const WindowHandle child = openChild("First", Rect { 10, 10, 310, 210 });
        system->showWindow(child, SW_MINIMIZE);
        dispatchAll();
        ASSERT_TRUE(system->isIconic(child));
        Rect rect;
        system->getWindowRect(child, rect);
        const FrameLayout layout(
            FrameLayout::Style { WS_CHILD | WS_MINIMIZE | childStyle, WS_EX_MDICHILD, false, false }, rect.width(),
            rect.height());
        const Rect minimize = layout.getMinimizeButton().offsetBy(rect.left, rect.top);
        const Rect maximize = layout.getMaximizeButton().offsetBy(rect.left, rect.top);
        EXPECT_TRUE(showsButton(minimize, Glyph::restore));
        EXPECT_TRUE(showsButton(maximize, Glyph::maximize));
        const Rect& button = c.maximizePlace ? maximize : minimize;
        backend->click(Point { button.left + 3, button.top + 3 });
        dispatchAll();
        EXPECT_FALSE(system->isIconic(child)) << "maximise place " << c.maximizePlace;
        EXPECT_EQ(system->isZoomed(child), c.zoomedAfter) << "maximise place " << c.maximizePlace;
        system->destroyWindow(child);
        dispatchAll();
    }
}

TEST_F(MdiTest, ScrollBarsShowWhileAChildReachesPastTheClientAndScrollingBringsItBack) {
    const auto barShown = [&](bool vertical) {
        const WindowHandle bar = MdiScroll::findBar(*system, mdiClient, vertical);
        return bar && system->isWindowVisible(bar);
    };
    const WindowHandle child = openChild("First", Rect { 10, 10, 310, 210 });
    EXPECT_FALSE(barShown(false));
    EXPECT_FALSE(barShown(true));

    // Moved past the right and bottom edges: both bars, above the child.
    const Rect area = clientAreaOf(mdiClient);
    system->setWindowPos(child, {}, area.right - 100, area.bottom - 50, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    dispatchAll();
    ASSERT_TRUE(barShown(false));
    ASSERT_TRUE(barShown(true));
    const WindowHandle vertical = MdiScroll::findBar(*system, mdiClient, true);
    const auto stackPlace = [&](WindowHandle window) {
        int place = 0;
        for (WindowHandle c = system->getWindow(mdiClient, GW_CHILD); c && c != window;
             c = system->getWindow(c, GW_HWNDNEXT)) {
            ++place;
        }
        return place;
    };
    EXPECT_LT(stackPlace(vertical), stackPlace(child)) << "the bars lie above the document windows";
    EXPECT_LT(stackPlace(MdiScroll::findBar(*system, mdiClient, false)), stackPlace(child));
    ScrollInfo info;
    info.mask = SIF_ALL;
    system->sendMessage(vertical, SBM_GETSCROLLINFO, 0, reinterpret_cast<LParam>(&info));
    const Rect view = MdiScroll::viewArea(*system, mdiClient);
    EXPECT_EQ(info.pos, 0) << "the area shown";
    EXPECT_EQ(info.min, 0);
    EXPECT_EQ(info.max, area.bottom - 50 + 200 - 1);
    EXPECT_EQ(static_cast<int>(info.page), view.height());

    // A click on the down arrow moves the child up by a line.
    Rect barRect;
    system->getWindowRect(vertical, barRect);
    const Rect before = rectIn(child, mdiClient);
    backend->click(Point { barRect.left + 3, barRect.bottom - 3 });
    dispatchAll();
    EXPECT_EQ(rectIn(child, mdiClient).top, before.top - MdiScroll::lineStep);
    EXPECT_EQ(rectIn(child, mdiClient).left, before.left);

    // Scrolled to the end both ways, the child is inside and the bars go.
    system->sendMessage(mdiClient, WM_VSCROLL, SB_BOTTOM, vertical.toParam());
    system->sendMessage(mdiClient, WM_HSCROLL, SB_BOTTOM, MdiScroll::findBar(*system, mdiClient, false).toParam());
    dispatchAll();
    const Rect inside = rectIn(child, mdiClient);
    EXPECT_LE(inside.right, area.right);
    EXPECT_LE(inside.bottom, area.bottom);
    EXPECT_FALSE(barShown(false));
    EXPECT_FALSE(barShown(true));

    // A maximised child fills the client: no bars whatever lies outside.
    const WindowHandle second = openChild("Second", Rect { -200, -200, 100, 100 });
    EXPECT_TRUE(barShown(false));
    system->showWindow(second, SW_SHOWMAXIMIZED);
    dispatchAll();
    EXPECT_FALSE(barShown(false));
    EXPECT_FALSE(barShown(true));
}

TEST_F(MdiTest, APushButtonReportsClicksOfTheMouseAndOfSpace) {
    const WindowHandle child = openChild("First", Rect { 10, 10, 310, 210 });
    const WindowHandle button = system->createWindow(
        0, buttonClassName, "&OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 20, 20, 80, 24, child, 42);
    dispatchAll();
    heard.clear();
    Point origin;
    system->clientToScreen(button, origin);
    backend->click(Point { origin.x + 40, origin.y + 12 });
    dispatchAll();
    // Pressed on it, released off it: no click.
    backend->moveMouse(Point { origin.x + 40, origin.y + 12 });
    backend->pressButton(MouseButton::left, 1 * ms);
    backend->moveMouse(Point { origin.x + 200, origin.y + 12 }, 2 * ms);
    backend->releaseButton(MouseButton::left, 3 * ms);
    backend->advance(10 * ms);
    dispatchAll();
    backend->pressKey(VK_SPACE, ' ');
    backend->releaseKey(VK_SPACE, false, 1 * ms);
    backend->advance(10 * ms);
    dispatchAll();
    int clicks = 0;
    for (const Received& r : heard) {
        if (r.message == WM_COMMAND && loWord(r.wParam) == 42 && hiWord(r.wParam) == BN_CLICKED &&
            WindowHandle::fromParam(r.lParam) == button) {
            ++clicks;
        }
    }
    EXPECT_EQ(clicks, 2) << "the click and Space, not the press taken away";
    // The default button is outlined in the frame colour.
    const SurfaceBuffer pixels = backend->getSurfaceBuffer(system->getWindowSurface(frameWindow));
    Rect frame;
    system->getWindowRect(frameWindow, frame);
    EXPECT_EQ(pixels.pixelAt(origin.x - frame.left + 40, origin.y - frame.top), argbOf(COLOR_WINDOWFRAME));
    system->sendMessage(button, BM_SETSTYLE, BS_PUSHBUTTON, 1);
    EXPECT_NE(backend->getSurfaceBuffer(system->getWindowSurface(frameWindow))
                  .pixelAt(origin.x - frame.left + 40, origin.y - frame.top),
              argbOf(COLOR_WINDOWFRAME));
}

}  // namespace win::test
