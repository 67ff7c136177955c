#include "platform/win/Mdi.h"

#include "platform/win/Commands.h"
#include "platform/win/Controls.h"
#include "platform/win/CreateStruct.h"
#include "platform/win/FrameLayout.h"
#include "platform/win/Keys.h"
#include "platform/win/MdiScroll.h"
#include "platform/win/MenuFlags.h"
#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "platform/win/MinMaxInfo.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace win {

namespace {

// What one MDI client keeps: its active child, and while a maximised child
// is active, the frame's own title under the one that names the child.
struct ClientState {
    WindowHandle active;
    std::string frameTitle;
    bool titleShowsChild { false };
    bool settingTitle { false };
};

// Only MDI clients keep a ClientState: their class is the one with this procedure.
ClientState* clientStateOf(WindowHandle client) {
    const WindowSystem* system = WindowSystem::get();
    if (system == nullptr || system->getClassName(client) != mdiClientClassName) return nullptr;
    return static_cast<ClientState*>(system->getControlState(client));
}

bool isMdiChild(const WindowSystem& system, WindowHandle window) {
    return (static_cast<std::uint32_t>(system.getWindowLongPtr(window, GWL_EXSTYLE)) & WS_EX_MDICHILD) != 0;
}

std::vector<WindowHandle> childrenOf(const WindowSystem& system, WindowHandle client) {
    std::vector<WindowHandle> children;
    for (WindowHandle child = system.getWindow(client, GW_CHILD); child; child = system.getWindow(child, GW_HWNDNEXT)) {
        if (isMdiChild(system, child)) children.push_back(child);
    }
    return children;
}

std::string composedTitle(const std::string& frameTitle, const std::string& childTitle) {
    return frameTitle + " - [" + childTitle + "]";
}

}  // namespace

// ---- The client ------------------------------------------------------------------------

LResult Mdi::clientProc(WindowHandle client, std::uint32_t message, WParam wParam, LParam lParam) {
    WindowSystem& system = *WindowSystem::get();
    switch (message) {
    case WM_CREATE: {
        system.setControlState(client, std::make_shared<ClientState>());
        // The client's scroll bars are children of its own (MdiScroll), which
        // stay above the document windows; the frame's bars would not.
        const auto style = static_cast<std::uint32_t>(system.getWindowLongPtr(client, GWL_STYLE));
        system.setWindowLongPtr(client, GWL_STYLE, static_cast<std::intptr_t>(style & ~(WS_HSCROLL | WS_VSCROLL)));
        break;
    }
    case WM_MDIACTIVATE: activateChild(system, client, WindowHandle::fromParam(static_cast<LParam>(wParam))); return 0;
    case WM_MDIDESTROY: {
        const WindowHandle child = WindowHandle::fromParam(static_cast<LParam>(wParam));
        if (system.getParent(child) == client) system.destroyWindow(child);
        return 0;
    }
    case WM_MDIGETACTIVE:
        if (lParam != 0) {
            const ClientState* state = clientStateOf(client);
            *reinterpret_cast<bool*>(lParam) = state != nullptr && system.isZoomed(state->active);
        }
        return getActiveChild(system, client).toParam();
    case WM_MDINEXT: {
        const WindowHandle from =
            wParam ? WindowHandle::fromParam(static_cast<LParam>(wParam)) : getActiveChild(system, client);
        const WindowHandle next = nextChild(system, client, from, lParam != mdiNextWindow);
        if (next && next != from) activateChild(system, client, next);
        return 0;
    }
    case WM_MDIMAXIMIZE:
        system.showWindow(WindowHandle::fromParam(static_cast<LParam>(wParam)), SW_SHOWMAXIMIZED);
        return 0;
    case WM_MDIRESTORE: system.showWindow(WindowHandle::fromParam(static_cast<LParam>(wParam)), SW_RESTORE); return 0;
    case WM_MDITILE:
        return tileWindows(system, client, static_cast<std::uint32_t>(wParam), nullptr, childrenOf(system, client));
    case WM_MDICASCADE:
        return cascadeWindows(system, client, static_cast<std::uint32_t>(wParam), nullptr, childrenOf(system, client));
    case WM_PARENTNOTIFY:
        if (loWord(wParam) == WM_DESTROY) childGone(system, client, WindowHandle::fromParam(lParam));
        return 0;
    case WM_SIZE: {
        const WindowHandle active = getActiveChild(system, client);
        if (active && system.isZoomed(active)) {
            const Rect rect = system.getMaximizedRect(active);
            system.setWindowPos(active, HWND_TOP, rect.left, rect.top, rect.width(), rect.height(),
                                SWP_NOZORDER | SWP_NOACTIVATE);
        }
        MdiScroll::update(system, client);
        break;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: MdiScroll::scroll(system, client, message == WM_VSCROLL, wParam); return 0;
    default: break;
    }
    return system.defWindowProc(client, message, wParam, lParam);
}

WindowHandle Mdi::getActiveChild(const WindowSystem& system, WindowHandle client) {
    const ClientState* state = clientStateOf(client);
    return state != nullptr && system.isWindow(state->active) ? state->active : WindowHandle {};
}

WindowHandle Mdi::findClient(const WindowSystem& system, WindowHandle frame) {
    for (WindowHandle child = system.getWindow(frame, GW_CHILD); child; child = system.getWindow(child, GW_HWNDNEXT)) {
        if (clientStateOf(child) != nullptr) return child;
    }
    return WindowHandle {};
}

WindowHandle Mdi::getMaximizedChild(const WindowSystem& system, WindowHandle frame) {
    const WindowHandle active = getActiveChild(system, findClient(system, frame));
    return active && system.isZoomed(active) ? active : WindowHandle {};
}

bool Mdi::getBarButtons(const WindowSystem& system, WindowHandle frame, const Rect& strip, Rect buttons[3]) {
    if (!getMaximizedChild(system, frame)) return false;
    const Point size = FrameLayout::captionButtonSize(strip.height());
    const int top = strip.top + (strip.height() - size.y) / 2;
    const int right = strip.right - 2;
    buttons[2] = Rect { right - size.x, top, right, top + size.y };
    buttons[1] = buttons[2].offsetBy(-size.x - 2, 0);
    buttons[0] = buttons[1].offsetBy(-size.x, 0);
    return true;
}

WindowHandle Mdi::nextChild(WindowSystem& system, WindowHandle client, WindowHandle from, bool backwards) {
    std::vector<WindowHandle> children;
    for (WindowHandle child : childrenOf(system, client)) {
        if (system.isWindowVisible(child) && system.isWindowEnabled(child)) children.push_back(child);
    }
    if (children.empty()) return WindowHandle {};
    // Children are listed from the top of the z-order: the next one is the
    // one below, and going backwards takes the bottom one to the top.
    if (backwards) return children.back();
    const auto self = std::find(children.begin(), children.end(), from);
    if (self == children.end()) return children.front();
    return self + 1 == children.end() ? children.front() : *(self + 1);
}

void Mdi::activateChild(WindowSystem& system, WindowHandle client, WindowHandle child) {
    ClientState* state = clientStateOf(client);
    if (state == nullptr || !child || system.getParent(child) != client) return;
    const WindowHandle old = system.isWindow(state->active) ? state->active : WindowHandle {};
    system.setWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The scroll bars go back above the window that came to the top.
    MdiScroll::update(system, client);
    if (old == child) return;
    // A maximised child hands its state to the one that follows it.
    const bool carryMaximized = old && system.isZoomed(old) && system.isWindowVisible(child);
    state->active = child;
    if (old) {
        system.sendMessage(old, WM_NCACTIVATE, 0, child.toParam());
        system.sendMessage(old, WM_MDIACTIVATE, static_cast<WParam>(old.toParam()), child.toParam());
    }
    system.sendMessage(child, WM_NCACTIVATE, 1, old.toParam());
    system.sendMessage(child, WM_MDIACTIVATE, static_cast<WParam>(old.toParam()), child.toParam());
    if (carryMaximized && system.isWindow(child)) {
        system.showWindow(child, SW_SHOWMAXIMIZED);
        if (system.isWindow(old)) system.showWindow(old, SW_SHOWNOACTIVATE);
    }
    const WindowHandle frame = system.getParent(client);
    if (system.isWindow(child) && system.getActiveWindow() == frame && frame) system.setFocus(child);
    showMaximizedChild(system, client);
}

void Mdi::childGone(WindowSystem& system, WindowHandle client, WindowHandle child) {
    MdiScroll::update(system, client, child, false);
    ClientState* state = clientStateOf(client);
    if (state == nullptr || state->active != child) return;
    const bool wasMaximized = system.isZoomed(child);
    WindowHandle next;
    for (WindowHandle candidate : childrenOf(system, client)) {
        if (candidate != child && system.isWindowVisible(candidate) && !system.isIconic(candidate)) {
            next = candidate;
            break;
        }
    }
    state->active = WindowHandle {};
    if (next) {
        activateChild(system, client, next);
        if (wasMaximized && !system.isZoomed(next)) system.showWindow(next, SW_SHOWMAXIMIZED);
    }
    showMaximizedChild(system, client);
}

void Mdi::childSized(WindowSystem& system, WindowHandle client, WindowHandle child, WParam type) {
    ClientState* state = clientStateOf(client);
    if (state == nullptr) return;
    if (type == SIZE_MAXIMIZED && state->active != child) activateChild(system, client, child);
    showMaximizedChild(system, client);
}

// The frame's title names a maximised active child, and its bar shows the
// child's buttons.
void Mdi::showMaximizedChild(WindowSystem& system, WindowHandle client) {
    ClientState* state = clientStateOf(client);
    const WindowHandle frame = system.getParent(client);
    if (state == nullptr || !frame) return;
    const WindowHandle active = getActiveChild(system, client);
    state->settingTitle = true;
    if (active && system.isZoomed(active)) {
        if (!state->titleShowsChild) state->frameTitle = system.getWindowText(frame);
        state->titleShowsChild = true;
        system.setWindowText(frame, composedTitle(state->frameTitle, system.getWindowText(active)));
    } else if (state->titleShowsChild) {
        state->titleShowsChild = false;
        system.setWindowText(frame, state->frameTitle);
    }
    if (ClientState* still = clientStateOf(client)) still->settingTitle = false;
    system.drawMenuBar(frame);
}

// ---- Default procedures ------------------------------------------------------------------

LResult Mdi::defFrameProc(WindowSystem& system, WindowHandle frame, WindowHandle client, std::uint32_t message,
                          WParam wParam, LParam lParam) {
    switch (message) {
    case WM_SIZE:
        if (client && wParam != SIZE_MINIMIZED) {
            Rect area;
            system.getClientRect(frame, area);
            system.moveWindow(client, 0, 0, area.width(), area.height(), true);
        }
        break;
    case WM_SETFOCUS:
        if (client) {
            const WindowHandle active = getActiveChild(system, client);
            system.setFocus(active ? active : client);
            return 0;
        }
        break;
    case WM_SETTEXT: {
        ClientState* state = client ? clientStateOf(client) : nullptr;
        if (state != nullptr && state->titleShowsChild && !state->settingTitle) {
            state->frameTitle = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
            const std::string shown =
                composedTitle(state->frameTitle, system.getWindowText(getActiveChild(system, client)));
            return system.defWindowProc(frame, message, wParam, reinterpret_cast<LParam>(shown.c_str()));
        }
        break;
    }
    default: break;
    }
    return system.defWindowProc(frame, message, wParam, lParam);
}

LResult Mdi::defChildProc(WindowSystem& system, WindowHandle child, std::uint32_t message, WParam wParam,
                          LParam lParam) {
    const WindowHandle client = system.getParent(child);
    switch (message) {
    case WM_CHILDACTIVATE:
        if (client) system.sendMessage(client, WM_MDIACTIVATE, static_cast<WParam>(child.toParam()), 0);
        return 0;
    case WM_CLOSE:
        if (client) system.sendMessage(client, WM_MDIDESTROY, static_cast<WParam>(child.toParam()), 0);
        return 0;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_NEXTWINDOW:
            if (client) system.sendMessage(client, WM_MDINEXT, static_cast<WParam>(child.toParam()), lParam);
            return 0;
        case SC_KEYMENU: {
            const WindowHandle frame = system.getParent(client);
            return frame ? system.sendMessage(frame, message, wParam, lParam) : 0;
        }
        default: break;
        }
        break;
    case WM_GETMINMAXINFO: {
        // Maximised, the frame lies outside the client: the client area fills it.
        auto* info = reinterpret_cast<MinMaxInfo*>(lParam);
        Rect outer;
        Rect inner;
        Rect area;
        system.getWindowRect(child, outer);
        system.getClientRect(child, inner);
        system.getClientRect(client, area);
        Rect framed = area;
        system.adjustWindowRectEx(framed,
                                  static_cast<std::uint32_t>(system.getWindowLongPtr(child, GWL_STYLE)) &
                                      ~(WS_MINIMIZE | WS_MAXIMIZE),
                                  false, static_cast<std::uint32_t>(system.getWindowLongPtr(child, GWL_EXSTYLE)));
        info->maxPosition = framed.topLeft();
        info->maxSize = Point { framed.width(), framed.height() };
        return 0;
    }
    case WM_SIZE: {
        const LResult result = system.defWindowProc(child, message, wParam, lParam);
        if (client) childSized(system, client, child, wParam);
        if (client) MdiScroll::update(system, client);
        return result;
    }
    case WM_MOVE:
        if (client) MdiScroll::update(system, client);
        break;
    case WM_SHOWWINDOW: {
        // Sent before the window shows or hides: the bars follow once it did.
        const LResult result = system.defWindowProc(child, message, wParam, lParam);
        if (client) MdiScroll::update(system, client, child, wParam != 0);
        return result;
    }
    case WM_SETTEXT: {
        const LResult result = system.defWindowProc(child, message, wParam, lParam);
        if (client && getActiveChild(system, client) == child && system.isZoomed(child)) {
            showMaximizedChild(system, client);
        }
        return result;
    }
    default: break;
    }
    return system.defWindowProc(child, message, wParam, lParam);
}

bool Mdi::translateSysAccel(WindowSystem& system, WindowHandle client, const Message& message) {
    if (!client || (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN)) return false;
    if (!(system.getAsyncKeyState(VK_CONTROL) & 0x8000) || (system.getAsyncKeyState(VK_MENU) & 0x8000)) return false;
    const WindowHandle active = getActiveChild(system, client);
    if (!active || !system.isWindowEnabled(active)) return false;
    const bool shift = (system.getAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
    switch (message.wParam) {
    case VK_F4: system.postMessage(active, WM_SYSCOMMAND, SC_CLOSE, 0); return true;
    case VK_F6:
    case VK_TAB:
        system.postMessage(active, WM_SYSCOMMAND, SC_NEXTWINDOW, shift ? mdiPreviousWindow : mdiNextWindow);
        return true;
    default: return false;
    }
}

// ---- Tiling and cascading ----------------------------------------------------------------

std::vector<WindowHandle> Mdi::arrangeable(WindowSystem& system, std::uint32_t how,
                                           const std::vector<WindowHandle>& windows) {
    std::vector<WindowHandle> placed;
    for (WindowHandle window : windows) {
        if (!system.isWindow(window) || !system.isWindowVisible(window) || system.isIconic(window)) continue;
        if ((how & MDITILE_SKIPDISABLED) && !system.isWindowEnabled(window)) continue;
        placed.push_back(window);
    }
    // Arranged windows are never maximised.
    for (WindowHandle window : placed) {
        if (system.isZoomed(window)) system.showWindow(window, SW_SHOWNOACTIVATE);
    }
    return placed;
}

Rect Mdi::arrangeArea(WindowSystem& system, WindowHandle parent, const Rect* area) {
    if (area != nullptr) return *area;
    Rect bounds;
    if (parent && system.getClientRect(parent, bounds)) {
        // Leave the row of minimised windows along the bottom free.
        for (WindowHandle child = system.getWindow(parent, GW_CHILD); child;
             child = system.getWindow(child, GW_HWNDNEXT)) {
            if (system.isIconic(child) && system.isWindowVisible(child)) {
                bounds.bottom = std::max(bounds.top, bounds.bottom - system.getSystemMetrics(SM_CYMINSPACING));
                break;
            }
        }
        return bounds;
    }
    for (const Monitor& monitor : system.getMonitors()) {
        if (monitor.primary) return monitor.workRect;
    }
    return system.getMonitors().empty() ? Rect {} : system.getMonitors().front().workRect;
}

int Mdi::tileWindows(WindowSystem& system, WindowHandle parent, std::uint32_t how, const Rect* area,
                     const std::vector<WindowHandle>& windows) {
    const std::vector<WindowHandle> placed = arrangeable(system, how, windows);
    const int count = static_cast<int>(placed.size());
    if (count == 0) return 0;
    const Rect bounds = arrangeArea(system, parent, area);
    // Horizontal tiling makes wide windows, vertical tiling tall ones; a grid
    // once there are too many for one row or column.
    const int across = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(count))));
    const bool horizontal = (how & MDITILE_HORIZONTAL) != 0;
    int index = 0;
    for (int line = 0; line < across; ++line) {
        // Later lines take the windows left over, so the counts differ by at most one.
        const int inLine = (count - index) / (across - line);
        for (int k = 0; k < inLine; ++k, ++index) {
            Rect cell;
            if (horizontal) {
                const int left = bounds.left + bounds.width() * line / across;
                const int right = bounds.left + bounds.width() * (line + 1) / across;
                const int top = bounds.top + bounds.height() * k / inLine;
                const int bottom = bounds.top + bounds.height() * (k + 1) / inLine;
                cell = Rect { left, top, right, bottom };
            } else {
                const int top = bounds.top + bounds.height() * line / across;
                const int bottom = bounds.top + bounds.height() * (line + 1) / across;
                const int left = bounds.left + bounds.width() * k / inLine;
                const int right = bounds.left + bounds.width() * (k + 1) / inLine;
                cell = Rect { left, top, right, bottom };
            }
            system.setWindowPos(placed[static_cast<std::size_t>(index)], HWND_TOP, cell.left, cell.top, cell.width(),
                                cell.height(), SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    return count;
}

int Mdi::cascadeWindows(WindowSystem& system, WindowHandle parent, std::uint32_t how, const Rect* area,
                        const std::vector<WindowHandle>& windows) {
    const std::vector<WindowHandle> placed = arrangeable(system, how, windows);
    const int count = static_cast<int>(placed.size());
    if (count == 0) return 0;
    const Rect bounds = arrangeArea(system, parent, area);
    const int step = system.getSystemMetrics(SM_CYCAPTION) + system.getSystemMetrics(SM_CYFRAME);
    // Every window as large as lets the last one end inside the area, but
    // never smaller than two thirds of it: a long row starts again at the top.
    const int perRun = std::max(1, std::min(count, (bounds.height() / 3) / std::max(step, 1) + 1));
    const int width = std::max(bounds.width() - (perRun - 1) * step, bounds.width() * 2 / 3);
    const int height = std::max(bounds.height() - (perRun - 1) * step, bounds.height() * 2 / 3);
    for (int i = 0; i < count; ++i) {
        const int offset = (i % perRun) * step;
        system.setWindowPos(placed[static_cast<std::size_t>(i)], HWND_TOP, bounds.left + offset, bounds.top + offset,
                            width, height, SWP_NOACTIVATE);
    }
    return count;
}

}  // namespace win
