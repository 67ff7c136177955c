#include "platform/win/FrameTracker.h"

#include "platform/win/Commands.h"
#include "platform/win/Keys.h"
#include "platform/win/Message.h"
#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "platform/win/MinMaxInfo.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowSystem.h"

#include <algorithm>

namespace win {

namespace {

bool isMouse(std::uint32_t message) {
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

// The window's rectangle where it is placed: its parent's client
// coordinates for a child, the screen for the others.
Rect placedRect(WindowSystem& system, WindowHandle window) {
    Rect rect;
    system.getWindowRect(window, rect);
    const WindowHandle parent =
        (system.getWindowLongPtr(window, GWL_STYLE) & WS_CHILD) ? system.getParent(window) : WindowHandle {};
    if (parent) {
        Point corners[2] { rect.topLeft(), { rect.right, rect.bottom } };
        system.mapWindowPoints({}, parent, corners, 2);
        rect = Rect { corners[0].x, corners[0].y, corners[1].x, corners[1].y };
    }
    return rect;
}

// A moved child keeps a strip of its caption inside its parent, so it can be taken back.
Rect keepReachable(WindowSystem& system, WindowHandle window, Rect rect) {
    if (!(system.getWindowLongPtr(window, GWL_STYLE) & WS_CHILD)) return rect;
    Rect area;
    if (!system.getClientRect(system.getParent(window), area)) return rect;
    const int keep = system.getSystemMetrics(SM_CYCAPTION);
    const int dx = std::max(0, area.left + keep - rect.right) - std::max(0, rect.left - (area.right - keep));
    const int dy = std::max(0, area.top - rect.top) - std::max(0, rect.top - (area.bottom - keep));
    return rect.offsetBy(dx, dy);
}

Rect sized(const Rect& start, int edge, int dx, int dy, const MinMaxInfo& limits) {
    Rect rect = start;
    const bool left =
        edge == FrameTracker::WMSZ_LEFT || edge == FrameTracker::WMSZ_TOPLEFT || edge == FrameTracker::WMSZ_BOTTOMLEFT;
    const bool right = edge == FrameTracker::WMSZ_RIGHT || edge == FrameTracker::WMSZ_TOPRIGHT ||
                       edge == FrameTracker::WMSZ_BOTTOMRIGHT;
    const bool top =
        edge == FrameTracker::WMSZ_TOP || edge == FrameTracker::WMSZ_TOPLEFT || edge == FrameTracker::WMSZ_TOPRIGHT;
    const bool bottom = edge == FrameTracker::WMSZ_BOTTOM || edge == FrameTracker::WMSZ_BOTTOMLEFT ||
                        edge == FrameTracker::WMSZ_BOTTOMRIGHT;
    const auto clampWidth = [&](int width) { return std::clamp(width, limits.minTrackSize.x, limits.maxTrackSize.x); };
    const auto clampHeight = [&](int height) {
        return std::clamp(height, limits.minTrackSize.y, limits.maxTrackSize.y);
    };
    if (left) rect.left = start.right - clampWidth(start.width() - dx);
    if (right) rect.right = start.left + clampWidth(start.width() + dx);
    if (top) rect.top = start.bottom - clampHeight(start.height() - dy);
    if (bottom) rect.bottom = start.top + clampHeight(start.height() + dy);
    return rect;
}

}  // namespace

int FrameTracker::edgeOfHit(int hit) {
    switch (hit) {
    case HTLEFT: return WMSZ_LEFT;
    case HTRIGHT: return WMSZ_RIGHT;
    case HTTOP: return WMSZ_TOP;
    case HTTOPLEFT: return WMSZ_TOPLEFT;
    case HTTOPRIGHT: return WMSZ_TOPRIGHT;
    case HTBOTTOM: return WMSZ_BOTTOM;
    case HTBOTTOMLEFT: return WMSZ_BOTTOMLEFT;
    case HTBOTTOMRIGHT:
    case HTGROWBOX: return WMSZ_BOTTOMRIGHT;
    default: return 0;
    }
}

void FrameTracker::track(WindowSystem& system, WindowHandle window, int edge, Point screenStart) {
    if (!system.isWindow(window) || system.isZoomed(window)) return;
    const Rect start = placedRect(system, window);
    MinMaxInfo limits;
    limits.minTrackSize = Point { system.getSystemMetrics(SM_CXMINTRACK), system.getSystemMetrics(SM_CYMINTRACK) };
    limits.maxTrackSize = Point { system.getSystemMetrics(SM_CXMAXTRACK), system.getSystemMetrics(SM_CYMAXTRACK) };
    if (edge != 0) system.sendMessage(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LParam>(&limits));
    system.setCapture(window);
    bool restore = false;
    for (;;) {
        if (!system.isWindow(window) || system.getCapture() != window) break;
        Message message;
        const int got = system.getMessage(message);
        if (got <= 0) {
            if (got == 0) system.postQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
            restore = true;
            break;
        }
        if (isMouse(message.message)) {
            const int dx = message.point.x - screenStart.x;
            const int dy = message.point.y - screenStart.y;
            const Rect rect =
                edge == 0 ? keepReachable(system, window, start.offsetBy(dx, dy)) : sized(start, edge, dx, dy, limits);
            system.setWindowPos(window, HWND_TOP, rect.left, rect.top, rect.width(), rect.height(),
                                SWP_NOZORDER | SWP_NOACTIVATE);
            if (message.message == WM_LBUTTONUP || message.message == WM_NCLBUTTONUP) break;
            continue;
        }
        if (message.message != WM_KEYDOWN && message.message != WM_KEYUP && message.message != WM_CHAR) {
            system.dispatchMessage(message);
        }
    }
    if (system.getCapture() == window) system.releaseCapture();
    if (restore && system.isWindow(window)) {
        system.setWindowPos(window, HWND_TOP, start.left, start.top, start.width(), start.height(),
                            SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

bool FrameTracker::trackButton(WindowSystem& system, WindowHandle window, int button, const Rect& windowRect) {
    if (!system.isWindow(window)) return false;
    system.setCapture(window);
    bool inside = true;
    system.setPressedFrameButton(window, button);
    for (;;) {
        if (!system.isWindow(window) || system.getCapture() != window) {
            inside = false;
            break;
        }
        Message message;
        const int got = system.getMessage(message);
        if (got <= 0) {
            if (got == 0) system.postQuitMessage(static_cast<int>(message.wParam));
            inside = false;
            break;
        }
        if (isMouse(message.message)) {
            Rect onScreen;
            system.getWindowRect(window, onScreen);
            inside = windowRect.offsetBy(onScreen.left, onScreen.top).contains(message.point);
            system.setPressedFrameButton(window, inside ? button : 0);
            if (message.message == WM_LBUTTONUP || message.message == WM_NCLBUTTONUP) break;
            continue;
        }
        if (message.message != WM_KEYDOWN && message.message != WM_KEYUP && message.message != WM_CHAR) {
            system.dispatchMessage(message);
        }
    }
    system.setPressedFrameButton(window, 0);
    if (system.getCapture() == window) system.releaseCapture();
    return inside;
}

}  // namespace win
