#include "platform/win/DefaultWindowProc.h"

#include "platform/win/Backend.h"
#include "platform/win/Commands.h"
#include "platform/win/DrawTarget.h"
#include "platform/win/FrameLayout.h"
#include "platform/win/FrameTracker.h"
#include "platform/win/InputRouter.h"
#include "platform/win/Keys.h"
#include "platform/win/Mdi.h"
#include "platform/win/MenuFlags.h"
#include "platform/win/MenuLayout.h"
#include "platform/win/MenuLoop.h"
#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "platform/win/NonClientPainter.h"
#include "platform/win/PaintStruct.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowClass.h"
#include "platform/win/WindowSystem.h"

#include <algorithm>

namespace win {

namespace {

std::uint32_t argbFromColorRef(std::uint32_t color) {
    const std::uint32_t red = color & 0xFF;
    const std::uint32_t green = (color >> 8) & 0xFF;
    const std::uint32_t blue = (color >> 16) & 0xFF;
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

}  // namespace

LResult DefaultWindowProc::handle(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    NativeWindow* native = system.find(window);
    if (native == nullptr) {
        return 0;
    }
    switch (message) {
    case WM_CLOSE: return close(window);
    case WM_PAINT: return paint(window);
    case WM_ERASEBKGND: return eraseBackground(*native);
    case WM_NCHITTEST: return hitTest(*native, lParam);
    case WM_MOUSEACTIVATE: return mouseActivate(*native, wParam, lParam);
    case WM_ACTIVATE: return activate(*native, wParam);
    case WM_NCACTIVATE: return nonClientActivate(*native, wParam);
    case WM_NCPAINT: return nonClientPaint(window);
    case WM_NCLBUTTONDOWN: return nonClientButtonDown(window, wParam, lParam);
    case WM_NCLBUTTONDBLCLK: return nonClientDoubleClick(*native, wParam, lParam);
    case WM_SYSCOMMAND: return systemCommand(window, wParam, lParam);
    case WM_SYSKEYDOWN: return systemKeyDown(window, wParam);
    case WM_SYSKEYUP: return systemKeyUp(window, wParam);
    case WM_SYSCHAR: return systemChar(window, wParam);
    case WM_SETCURSOR: return setCursor(window, wParam, lParam);
    case WM_MOUSEWHEEL: return mouseWheel(*native, wParam, lParam);
    case WM_SETTEXT: return setText(*native, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LResult>(native->title.size());
    case WM_GETTEXT: return getText(*native, wParam, lParam);
    case WM_QUERYENDSESSION: return 1;
    default: return 0;
    }
}

// ---- Messages ------------------------------------------------------------------

LResult DefaultWindowProc::close(WindowHandle window) {
    system.destroyWindow(window);
    return 0;
}

LResult DefaultWindowProc::paint(WindowHandle window) {
    PaintStruct paint;
    if (system.beginPaint(window, paint)) {
        system.endPaint(window, paint);
    }
    return 0;
}

LResult DefaultWindowProc::eraseBackground(NativeWindow& window) {
    if (!window.eraseArea || !window.windowClass->background) {
        return 0;
    }
    DrawTarget target;
    if (!system.getDrawTarget(window.handle, target)) {
        return 0;
    }
    const std::uint32_t argb = argbFromColorRef(*window.windowClass->background);
    for (const Rect& rect : window.eraseArea->getRects()) {
        target.surface.fill(rect.offsetBy(target.origin.x, target.origin.y), argb);
    }
    return 1;
}

LResult DefaultWindowProc::hitTest(const NativeWindow& window, LParam lParam) {
    const Rect screen = system.tree.getScreenRect(window.handle);
    const Point point { xFromLParam(lParam) - screen.left, yFromLParam(lParam) - screen.top };
    return system.layoutOf(window).hitTest(point);
}

LResult DefaultWindowProc::mouseActivate(const NativeWindow& window, WParam wParam, LParam lParam) {
    if ((window.style & WS_CHILD) && window.parent) {
        if (const LResult answer = system.sendMessage(window.parent, WM_MOUSEACTIVATE, wParam, lParam)) {
            return answer;
        }
    }
    return MA_ACTIVATE;
}

LResult DefaultWindowProc::activate(const NativeWindow& window, WParam wParam) {
    if (loWord(wParam) != WA_INACTIVE && !(window.style & WS_MINIMIZE)) {
        system.setFocus(window.handle);
    }
    return 0;
}

LResult DefaultWindowProc::nonClientActivate(NativeWindow& window, WParam wParam) {
    if (window.captionActive != (wParam != 0)) {
        window.captionActive = wParam != 0;
        if (!system.layoutOf(window).getCaption().isEmpty() || system.layoutOf(window).getBorder() > 0) {
            window.framePending = true;
            system.paintMayBeDue = true;
            system.updateWindow(window.handle);
        }
    }
    return 1;
}

LResult DefaultWindowProc::nonClientPaint(WindowHandle window) {
    NonClientPainter::paint(system, window);
    return 0;
}

LResult DefaultWindowProc::nonClientDoubleClick(const NativeWindow& window, WParam hit, LParam lParam) {
    if (hit != HTCAPTION) {
        return nonClientButtonDown(window.handle, hit, lParam);
    }
    if (window.style & WS_MINIMIZE) {
        return system.sendMessage(window.handle, WM_SYSCOMMAND, SC_RESTORE, lParam);
    }
    if (window.style & WS_MAXIMIZEBOX) {
        return system.sendMessage(window.handle, WM_SYSCOMMAND, (window.style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE,
                                  lParam);
    }
    return 0;
}

LResult DefaultWindowProc::systemKeyDown(WindowHandle window, WParam key) {
    if (key == VK_F10) {
        menuKeyArmed = false;
        system.sendMessage(system.getAncestor(window, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, 0);
    }
    return 0;
}

LResult DefaultWindowProc::systemKeyUp(WindowHandle window, WParam key) {
    if (key == VK_MENU && menuKeyArmed) {
        menuKeyArmed = false;
        system.sendMessage(system.getAncestor(window, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, 0);
    }
    return 0;
}

LResult DefaultWindowProc::systemChar(WindowHandle window, WParam character) {
    return system.sendMessage(system.getAncestor(window, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU,
                              static_cast<LParam>(character));
}

LResult DefaultWindowProc::mouseWheel(const NativeWindow& window, WParam wParam, LParam lParam) {
    if ((window.style & WS_CHILD) && window.parent) {
        return system.sendMessage(window.parent, WM_MOUSEWHEEL, wParam, lParam);
    }
    return 0;
}

LResult DefaultWindowProc::setText(NativeWindow& window, LParam lParam) {
    window.title = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
    if (window.surface != 0) {
        system.backend->setSurfaceTitle(window.surface, window.title);
    }
    if (!system.layoutOf(window).getCaption().isEmpty()) {
        window.framePending = true;
        system.paintMayBeDue = true;
    }
    return 1;
}

LResult DefaultWindowProc::getText(const NativeWindow& window, WParam size, LParam lParam) {
    if (size == 0 || lParam == 0) {
        return 0;
    }
    const std::size_t count = std::min<std::size_t>(size - 1, window.title.size());
    char* buffer = reinterpret_cast<char*>(lParam);
    std::copy_n(window.title.data(), count, buffer);
    buffer[count] = '\0';
    return static_cast<LResult>(count);
}

// ---- The frame under the mouse ---------------------------------------------------

LResult DefaultWindowProc::setCursor(WindowHandle handle, WParam wParam, LParam lParam) {
    const NativeWindow* window = system.find(handle);
    if ((window->style & WS_CHILD) && window->parent &&
        system.sendMessage(window->parent, WM_SETCURSOR, wParam, lParam)) {
        return 1;
    }
    window = system.find(handle);
    if (window == nullptr) {
        return 0;
    }
    const int hit = static_cast<std::int16_t>(loWord(static_cast<std::uintptr_t>(lParam)));
    int cursor = IDC_ARROW;
    switch (hit) {
    case HTERROR: return 0;
    case HTCLIENT:
        if (!window->windowClass->cursor) {
            return 0;
        }
        system.setCursor(window->windowClass->cursor);
        return 1;
    case HTLEFT:
    case HTRIGHT: cursor = IDC_SIZEWE; break;
    case HTTOP:
    case HTBOTTOM: cursor = IDC_SIZENS; break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: cursor = IDC_SIZENWSE; break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: cursor = IDC_SIZENESW; break;
    default: break;
    }
    system.setCursor(system.loadCursor(cursor));
    return 1;
}

LResult DefaultWindowProc::nonClientButtonDown(WindowHandle handle, WParam hit, LParam lParam) {
    const Point screen { xFromLParam(lParam), yFromLParam(lParam) };
    const NativeWindow* window = system.find(handle);
    if (window == nullptr) {
        return 0;
    }
    Rect bounds = system.tree.getScreenRect(handle);
    const Point inWindow { screen.x - bounds.left, screen.y - bounds.top };
    const FrameLayout layout = system.layoutOf(*window);
    switch (static_cast<int>(hit)) {
    case HTCAPTION: return system.sendMessage(handle, WM_SYSCOMMAND, WParam { SC_MOVE } + HTCAPTION, lParam);
    case HTMENU: return menuStripButtonDown(*window, layout, inWindow);
    case HTCLOSE:
    case HTMAXBUTTON:
    case HTMINBUTTON: return captionButtonDown(*window, layout, static_cast<int>(hit), lParam);
    default:
        if (const int edge = FrameTracker::edgeOfHit(static_cast<int>(hit))) {
            return system.sendMessage(handle, WM_SYSCOMMAND, SC_SIZE + static_cast<WParam>(edge), lParam);
        }
        return 0;
    }
}

// The buttons of a maximised MDI child beside the bar, else the bar's items.
LResult DefaultWindowProc::menuStripButtonDown(const NativeWindow& window, const FrameLayout& layout, Point inWindow) {
    const WindowHandle handle = window.handle;
    Rect buttons[3];
    if (Mdi::getBarButtons(system, handle, layout.getMenuBar(), buttons)) {
        const std::uint32_t commands[] = { SC_MINIMIZE, SC_RESTORE, SC_CLOSE };
        for (int i = 0; i < 3; ++i) {
            if (!buttons[i].contains(inWindow)) continue;
            const WindowHandle child = Mdi::getMaximizedChild(system, handle);
            if (FrameTracker::trackButton(system, handle, FrameTracker::barButtonBase + i, buttons[i]) &&
                system.isWindow(child)) {
                system.postMessage(child, WM_SYSCOMMAND, commands[i], 0);
            }
            return 0;
        }
    }
    const NativeMenu* bar = system.menus.find(window.menu);
    if (bar == nullptr) {
        return 0;
    }
    const std::vector<Rect> items = MenuLayout::layoutBar(*bar, layout.getMenuBar().height());
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].offsetBy(layout.getMenuBar().left, layout.getMenuBar().top).contains(inWindow)) {
            MenuLoop::trackBar(system, handle, static_cast<int>(i), true, false);
            return 0;
        }
    }
    return 0;
}

LResult DefaultWindowProc::captionButtonDown(const NativeWindow& window, const FrameLayout& layout, int hit,
                                             LParam lParam) {
    const WindowHandle handle = window.handle;
    const Rect button = hit == HTCLOSE       ? layout.getCloseButton()
                        : hit == HTMAXBUTTON ? layout.getMaximizeButton()
                                             : layout.getMinimizeButton();
    const std::uint32_t style = window.style;
    const bool enabled = hit == HTCLOSE || (hit == HTMAXBUTTON ? (style & WS_MAXIMIZEBOX) : (style & WS_MINIMIZEBOX));
    if (!enabled || !FrameTracker::trackButton(system, handle, hit, button)) {
        return 0;
    }
    std::uint32_t command = SC_CLOSE;
    if (hit == HTMAXBUTTON) {
        command = (style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE;
    } else if (hit == HTMINBUTTON) {
        command = (style & WS_MINIMIZE) ? SC_RESTORE : SC_MINIMIZE;
    }
    return system.sendMessage(handle, WM_SYSCOMMAND, command, lParam);
}

// ---- System commands ----------------------------------------------------------------

LResult DefaultWindowProc::systemCommand(WindowHandle window, WParam command, LParam lParam) {
    switch (command & 0xFFF0) {
    case SC_MOVE:
    case SC_SIZE: return trackFrame(window, command, lParam);
    case SC_MINIMIZE: return showAs(window, SW_MINIMIZE);
    case SC_MAXIMIZE: return showAs(window, SW_SHOWMAXIMIZED);
    case SC_RESTORE: return showAs(window, SW_RESTORE);
    case SC_CLOSE: return askToClose(window);
    case SC_KEYMENU: return openMenuByKey(window, lParam);
    default: return 0;
    }
}

LResult DefaultWindowProc::trackFrame(WindowHandle window, WParam command, LParam lParam) {
    Point start { xFromLParam(lParam), yFromLParam(lParam) };
    if (lParam == 0) {
        start = system.input->getMousePosition();
    }
    const int edge = (command & 0xFFF0) == SC_SIZE ? static_cast<int>(command & 0xF) : 0;
    if ((command & 0xFFF0) == SC_MOVE || edge != 0) {
        FrameTracker::track(system, window, edge, start);
    }
    return 0;
}

LResult DefaultWindowProc::showAs(WindowHandle window, int showCommand) {
    system.showWindow(window, showCommand);
    return 0;
}

LResult DefaultWindowProc::askToClose(WindowHandle window) {
    system.sendMessage(window, WM_CLOSE, 0, 0);
    return 0;
}

LResult DefaultWindowProc::openMenuByKey(WindowHandle window, LParam character) {
    if (system.getMenu(window)) {
        MenuLoop::trackBarKey(system, window, static_cast<char32_t>(character));
    }
    return 0;
}

}  // namespace win
