#include "platform/win/tests/TestWindows.h"

#include "platform/win/Commands.h"
#include "platform/win/CreateStruct.h"
#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "platform/win/MinMaxInfo.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowClass.h"
#include "platform/win/WindowPlacement.h"

namespace win::test {

namespace {

// A document-window style child: sizing frame, caption, system menu.
constexpr std::uint32_t framedChild = WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MAXIMIZEBOX | WS_MINIMIZEBOX;

using GeometryTest = WindowSystemTest;

TEST_F(GeometryTest, AdjustWindowRectAddsTheFrameOfTheStyle) {
    struct Case {
        const char* name;
        std::uint32_t style;
        std::uint32_t exStyle;
        bool menu;
        Rect expected;
    };
    const Rect client { 0, 0, 100, 100 };
    const Case cases[] = {
        { "framed child", framedChild, WS_EX_MDICHILD, false, Rect { -4, -23, 104, 104 } },
        { "child with a dialog frame", WS_CHILD | WS_CAPTION, 0, false, Rect { -3, -22, 103, 103 } },
        { "tool-window caption", WS_CHILD | WS_CAPTION, WS_EX_TOOLWINDOW, false, Rect { -3, -18, 103, 103 } },
        { "bordered popup", WS_POPUP | WS_BORDER, 0, false, Rect { -1, -1, 101, 101 } },
        { "client edge", WS_CHILD, WS_EX_CLIENTEDGE, false, Rect { -2, -2, 102, 102 } },
        { "popup with a menu bar", WS_POPUP, 0, true, Rect { 0, -19, 100, 100 } },
        // The host frames top-level windows with a caption: only the menu bar is ours.
        { "overlapped window", WS_OVERLAPPEDWINDOW, 0, false, client },
        { "overlapped window with a menu bar", WS_OVERLAPPEDWINDOW, 0, true, Rect { 0, -19, 100, 100 } },
        { "scroll bars do not count", WS_CHILD | WS_VSCROLL | WS_HSCROLL, 0, false, client },
    };
    for (const Case& c : cases) {
        Rect rect = client;
        system->adjustWindowRectEx(rect, c.style, c.menu, c.exStyle);
        EXPECT_EQ(rect, c.expected) << c.name;
    }
}

TEST_F(GeometryTest, CoordinatesMapBetweenWindowsAndTheScreen) {
    const WindowHandle top = createTop(Rect { 100, 50, 700, 450 }, WS_POPUP | WS_VISIBLE);
    const WindowHandle client = createChild(top, Rect { 0, 0, 600, 400 }, 0);
    system->setWindowLongPtr(client, GWL_EXSTYLE, WS_EX_CLIENTEDGE);
    system->setWindowPos(client, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    const WindowHandle document = createChild(client, Rect { 30, 20, 230, 170 }, framedChild);
    const WindowHandle scrolled = createChild(client, Rect { 300, 20, 400, 120 }, WS_VSCROLL | WS_HSCROLL);

    Rect rect;
    ASSERT_TRUE(system->getClientRect(document, rect));
    EXPECT_EQ(rect, (Rect { 0, 0, 200 - 8, 150 - 27 }));
    ASSERT_TRUE(system->getClientRect(scrolled, rect));
    EXPECT_EQ(rect, (Rect { 0, 0, 84, 84 })) << "scroll bars take their room from the client area";
    ASSERT_TRUE(system->getWindowRect(document, rect));
    EXPECT_EQ(rect, (Rect { 100 + 2 + 30, 50 + 2 + 20, 100 + 2 + 230, 50 + 2 + 170 }));

    Point point { 0, 0 };
    system->clientToScreen(document, point);
    EXPECT_EQ(point, (Point { 132 + 4, 72 + 23 }));
    system->screenToClient(document, point);
    EXPECT_EQ(point, (Point { 0, 0 }));

    Point points[2] = { Point { 0, 0 }, Point { 10, -5 } };
    const int offset = system->mapWindowPoints(document, client, points, 2);
    EXPECT_EQ(points[0], (Point { 34, 43 }));
    EXPECT_EQ(points[1], (Point { 44, 38 }));
    EXPECT_EQ(xFromLParam(offset), 34);
    EXPECT_EQ(yFromLParam(offset), 43);
    Point onScreen { 0, 0 };
    system->mapWindowPoints(top, WindowHandle {}, &onScreen, 1);
    EXPECT_EQ(onScreen, (Point { 100, 50 }));
}

TEST_F(GeometryTest, WindowFromPointFindsTheDeepestShownWindow) {
    const WindowHandle top = createTop(Rect { 0, 0, 400, 400 }, WS_POPUP | WS_VISIBLE);
    const WindowHandle under = createChild(top, Rect { 10, 10, 200, 200 });
    const WindowHandle over = createChild(top, Rect { 100, 100, 300, 300 });
    const WindowHandle inner = createChild(over, Rect { 0, 0, 50, 50 });
    EXPECT_EQ(system->windowFromPoint(Point { 120, 120 }), inner);
    EXPECT_EQ(system->windowFromPoint(Point { 180, 180 }), over) << "the later sibling is on top";
    EXPECT_EQ(system->windowFromPoint(Point { 50, 50 }), under);
    EXPECT_EQ(system->windowFromPoint(Point { 350, 20 }), top);
    EXPECT_FALSE(system->windowFromPoint(Point { 450, 20 }));

    // A window that answers HTTRANSPARENT is looked past.
    answer([&](WindowHandle window, std::uint32_t message, WParam, LParam) -> std::optional<LResult> {
        if (window == over && message == WM_NCHITTEST) {
            return HTTRANSPARENT;
        }
        return std::nullopt;
    });
    EXPECT_EQ(system->windowFromPoint(Point { 180, 180 }), under);
    answer(nullptr);

    system->showWindow(over, SW_HIDE);
    EXPECT_EQ(system->windowFromPoint(Point { 120, 120 }), under);
    Region shape(Rect { 0, 0, 10, 10 });
    system->setWindowRgn(under, &shape, true);
    EXPECT_EQ(system->windowFromPoint(Point { 50, 50 }), top) << "outside the window's shape";
    EXPECT_EQ(system->windowFromPoint(Point { 15, 15 }), under);
}

TEST_F(GeometryTest, MaximisingAChildFollowsItsMinMaxAnswer) {
    const WindowHandle top = createTop(Rect { 0, 0, 640, 480 }, WS_POPUP | WS_VISIBLE);
    const WindowHandle area = createChild(top, Rect { 20, 20, 620, 420 });
    const WindowHandle document = createChild(area, Rect { 10, 10, 210, 160 }, framedChild);
    // Like a document window: the caption goes above the area, the client fills it.
    answer([&](WindowHandle window, std::uint32_t message, WParam, LParam lParam) -> std::optional<LResult> {
        if (window == document && message == WM_GETMINMAXINFO) {
            MinMaxInfo* info = reinterpret_cast<MinMaxInfo*>(lParam);
            EXPECT_EQ(info->maxPosition, (Point { -4, -4 }));
            EXPECT_EQ(info->maxSize, (Point { 608, 408 }));
            info->maxPosition = Point { -4, 4 - 27 };
            info->maxSize = Point { 600 + 8, 400 + 27 };
            return 0;
        }
        return std::nullopt;
    });
    clearReceived();
    system->showWindow(document, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(system->isZoomed(document));
    Point origin { 0, 0 };
    system->mapWindowPoints(document, area, &origin, 1);
    EXPECT_EQ(origin, (Point { 0, 0 }));
    Rect client;
    system->getClientRect(document, client);
    EXPECT_EQ(client, (Rect { 0, 0, 600, 400 }));
    std::vector<Received> sizes = received({ WM_SIZE });
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].wParam, static_cast<WParam>(SIZE_MAXIMIZED));
    EXPECT_EQ(sizes[0].lParam, makeLParam(600, 400));

    // Minimised from maximised: a bar at the bottom of the area, restored to maximised.
    clearReceived();
    system->showWindow(document, SW_MINIMIZE);
    EXPECT_TRUE(system->isIconic(document));
    Rect bar;
    system->getWindowRect(document, bar);
    EXPECT_EQ(bar, (Rect { 20, 420 - 27, 20 + 160, 420 }));
    sizes = received({ WM_SIZE });
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].wParam, static_cast<WParam>(SIZE_MINIMIZED));
    EXPECT_EQ(sizes[0].lParam, 0);
    WindowPlacement placement;
    system->getWindowPlacement(document, placement);
    EXPECT_EQ(placement.showCommand, SW_SHOWMINIMIZED);
    EXPECT_EQ(placement.flags, static_cast<std::uint32_t>(WPF_RESTORETOMAXIMIZED));
    EXPECT_EQ(placement.normalPosition, (Rect { 10, 10, 210, 160 }));
    system->showWindow(document, SW_RESTORE);
    EXPECT_TRUE(system->isZoomed(document));
    system->showWindow(document, SW_RESTORE);
    EXPECT_FALSE(system->isZoomed(document));
    system->getWindowRect(document, bar);
    EXPECT_EQ(bar, (Rect { 30, 30, 230, 180 }));
}

TEST_F(GeometryTest, PlacementOfAMaximisedWindowChangesOnlyItsNormalRectangle) {
    const WindowHandle top = createTop(Rect { 50, 60, 450, 360 }, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    system->showWindow(top, SW_SHOWMAXIMIZED);
    Rect rect;
    system->getWindowRect(top, rect);
    EXPECT_EQ(rect, (Rect { 0, 0, 1280, 1024 - 32 })) << "the host's frame is outside: the work area exactly";
    EXPECT_EQ(backend->findSurface(system->getWindowSurface(top))->state, SurfaceState::maximized);

    WindowPlacement placement;
    system->getWindowPlacement(top, placement);
    EXPECT_EQ(placement.normalPosition, (Rect { 50, 60, 450, 360 }));
    placement.normalPosition = Rect { 0, 0, 800, 600 };
    placement.showCommand = SW_SHOWNA;
    system->setWindowPlacement(top, placement);
    EXPECT_TRUE(system->isZoomed(top));
    system->getWindowRect(top, rect);
    EXPECT_EQ(rect.width(), 1280);
    system->showWindow(top, SW_RESTORE);
    system->getWindowRect(top, rect);
    EXPECT_EQ(rect, (Rect { 0, 0, 800, 600 }));

    system->showWindow(top, SW_MINIMIZE);
    system->getWindowPlacement(top, placement);
    EXPECT_EQ(placement.normalPosition, (Rect { 0, 0, 800, 600 }));
    const HeadlessBackend::Surface* surface = backend->findSurface(system->getWindowSurface(top));
    EXPECT_EQ(surface->state, SurfaceState::minimized);
    EXPECT_EQ(surface->rect, (Rect { 0, 0, 800, 600 })) << "the host keeps the normal place of an iconified window";
}

TEST_F(GeometryTest, CreationSendsCreateMoveAndSizeAndMayBeRefused) {
    clearReceived();
    const WindowHandle top = createTop(Rect { 5, 6, 105, 56 }, WS_POPUP | WS_BORDER);
    std::vector<Received> messages = received({ WM_CREATE, WM_MOVE, WM_SIZE });
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].message, WM_CREATE);
    EXPECT_EQ(messages[1].lParam, makeLParam(6, 7));
    EXPECT_EQ(messages[2].lParam, makeLParam(98, 48));
    EXPECT_EQ(system->getWindowText(top), "top");
    system->setWindowText(top, "renamed");
    EXPECT_EQ(backend->findSurface(system->getWindowSurface(top))->title, "renamed");

    answer([](WindowHandle, std::uint32_t message, WParam, LParam lParam) -> std::optional<LResult> {
        if (message == WM_CREATE) {
            return reinterpret_cast<const CreateStruct*>(lParam)->width == 13 ? -1 : 0;
        }
        return std::nullopt;
    });
    const int surfaces = backend->getSurfaceCount();
    EXPECT_FALSE(createTop(Rect { 0, 0, 13, 13 }, WS_POPUP));
    EXPECT_EQ(backend->getSurfaceCount(), surfaces) << "a refused window leaves nothing behind";
}

TEST_F(GeometryTest, ClassesAreNamedWithoutRegardToCase) {
    WindowClass again;
    again.name = "testwindow";
    again.procedure = [](WindowHandle, std::uint32_t, WParam, LParam) -> LResult { return 0; };
    EXPECT_EQ(system->registerClass(again), 0);
    const WindowHandle window = createTop(Rect { 0, 0, 10, 10 }, WS_POPUP);
    EXPECT_EQ(system->getClassName(window), plainClass);
    EXPECT_FALSE(system->unregisterClass("TESTWINDOW")) << "windows of the class still exist";
    system->destroyWindow(window);
    EXPECT_TRUE(system->unregisterClass("TESTWINDOW"));
    EXPECT_FALSE(createTop(Rect { 0, 0, 10, 10 }, WS_POPUP));
}

TEST_F(GeometryTest, WhatTheHostDoesToASurfaceReachesItsWindow) {
    const WindowHandle top = createTop(Rect { 10, 20, 310, 220 }, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    const int surface = system->getWindowSurface(top);
    dispatchAll();
    clearReceived();
    backend->hostMove(surface, Point { 40, 50 });
    backend->hostResize(surface, 500, 400);
    dispatchAll();
    Rect rect;
    system->getWindowRect(top, rect);
    EXPECT_EQ(rect, (Rect { 40, 50, 540, 450 }));
    const std::vector<Received> changes = received({ WM_MOVE, WM_SIZE });
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].lParam, makeLParam(40, 50));
    EXPECT_EQ(changes[1].lParam, makeLParam(500, 400));

    // The host's close button of a disabled window does nothing.
    system->enableWindow(top, false);
    backend->requestClose(surface);
    dispatchAll();
    EXPECT_TRUE(system->isWindow(top));
    system->enableWindow(top, true);
    backend->requestClose(surface);
    dispatchAll();
    EXPECT_FALSE(system->isWindow(top)) << "WM_CLOSE reached the default procedure";
    EXPECT_EQ(backend->findSurface(surface), nullptr);
}

TEST_F(GeometryTest, MetricsFollowTheDisplays) {
    EXPECT_EQ(system->getSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(system->getSystemMetrics(SM_CYFULLSCREEN), 1024 - 32 - 19);
    EXPECT_EQ(system->getSystemMetrics(SM_CMONITORS), 1);
    EXPECT_EQ(system->getSystemMetrics(SM_CXHSCROLL), 16);
    EXPECT_EQ(system->getSysColor(COLOR_BTNFACE), 0xC0C0C0u);
    const WindowHandle top = createTop(Rect { 0, 0, 10, 10 }, WS_POPUP);
    clearReceived();
    backend->changeMonitors({ Monitor { Rect { 0, 0, 1920, 1080 }, Rect { 0, 0, 1920, 1050 }, true },
                              Monitor { Rect { -1280, 0, 0, 1024 }, Rect { -1280, 0, 0, 1024 }, false } });
    dispatchAll();
    const std::vector<Received> changes = received({ WM_DISPLAYCHANGE });
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].window, top);
    EXPECT_EQ(changes[0].lParam, makeLParam(1920, 1080));
    EXPECT_EQ(system->getSystemMetrics(SM_CMONITORS), 2);
    EXPECT_EQ(system->getSystemMetrics(SM_XVIRTUALSCREEN), -1280);
    EXPECT_EQ(system->getSystemMetrics(SM_CXVIRTUALSCREEN), 3200);
    EXPECT_EQ(system->getSystemMetrics(SM_CXMAXTRACK), 3200 + 12);
}

}  // namespace

}  // namespace win::test
