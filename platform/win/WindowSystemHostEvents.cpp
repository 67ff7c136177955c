#include "platform/win/WindowSystem.h"

#include "platform/win/Backend.h"
#include "platform/win/Commands.h"
#include "platform/win/DropData.h"
#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "platform/win/Styles.h"

namespace win {

namespace {

constexpr int displayBitsPerPixel = 32;

}  // namespace

void WindowSystem::bindHostChild(std::uint32_t child, WindowHandle window) {
    if (child != 0) hostChildren[child] = window;
}

void WindowSystem::unbindHostChild(std::uint32_t child) {
    hostChildren.erase(child);
}

void WindowSystem::hostChildResized(std::uint32_t child, Point size) {
    const auto bound = hostChildren.find(child);
    if (bound == hostChildren.end() || !isWindow(bound->second)) return;
    setWindowPos(bound->second, {}, 0, 0, size.x, size.y, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

WindowHandle WindowSystem::findBySurface(int surface) const {
    for (WindowHandle top : tree.getTopLevels()) {
        const NativeWindow* window = find(top);
        if (window != nullptr && window->surface == surface && surface != 0) {
            return top;
        }
    }
    return WindowHandle {};
}

void WindowSystem::hostFocusChanged(int surface, bool focused) {
    WindowHandle window = findBySurface(surface);
    if (!focused || !window) {
        return;
    }
    // A disabled window hands the activation to the window it waits for.
    if (!isWindowEnabled(window)) {
        const WindowHandle disabled = window;
        window = WindowHandle {};
        for (WindowHandle top : getTopLevelWindows()) {
            const NativeWindow* candidate = find(top);
            if (candidate != nullptr && tree.isOwnedBy(*candidate, disabled) && focusManager.canActivate(top)) {
                window = top;
                break;
            }
        }
    }
    if (window) {
        focusManager.changeActivation(window, false, true, true);
    }
}

void WindowSystem::hostGeometryChanged(int surface, bool moved, Point value) {
    const WindowHandle window = findBySurface(surface);
    const NativeWindow* w = find(window);
    if (w == nullptr || (w->style & WS_MINIMIZE)) {
        return;
    }
    const Rect rect = moved ? Rect::ofSize(value.x, value.y, w->rect.width(), w->rect.height())
                            : Rect::ofSize(w->rect.left, w->rect.top, value.x, value.y);
    applyWindowPos(window, HWND_TOP, rect, SWP_NOZORDER | SWP_NOACTIVATE, false);
}

void WindowSystem::hostStateChanged(int surface, int command) {
    const WindowHandle window = findBySurface(surface);
    if (!window) {
        return;
    }
    const NativeWindow* w = find(window);
    const bool already = (command == SW_MINIMIZE && (w->style & WS_MINIMIZE)) ||
                         (command == SW_SHOWMAXIMIZED && (w->style & WS_MAXIMIZE)) ||
                         (command == SW_RESTORE && !(w->style & (WS_MINIMIZE | WS_MAXIMIZE)));
    if (already) {
        return;
    }
    const Rect rect = applyShowState(window, command);
    applyWindowPos(window, HWND_TOP, rect, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED, true);
}

void WindowSystem::displaysChanged() {
    monitors = backend->getMonitors();
    const LParam size = makeLParam(getSystemMetrics(SM_CXSCREEN), getSystemMetrics(SM_CYSCREEN));
    for (WindowHandle top : getTopLevelWindows()) {
        sendMessage(top, WM_DISPLAYCHANGE, displayBitsPerPixel, size);
    }
}

void WindowSystem::hostDropped(int surface, Point screenPoint, const DropData& drop) {
    const WindowHandle top = findBySurface(surface);
    if (!dropHandler || !top || drop.isEmpty()) {
        return;
    }
    WindowHandle target = windowFromPoint(screenPoint);
    if (!target || tree.getRoot(target) != top) {
        target = top;
    }
    dropHandler(target, screenPoint, drop);
}

}  // namespace win
