#include "platform/win/FocusManager.h"

#include "platform/win/Backend.h"
#include "platform/win/Commands.h"
#include "platform/win/Mdi.h"
#include "platform/win/Messages.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowSystem.h"

#include <algorithm>

namespace win {

void FocusManager::setFocusWindow(WindowHandle handle) {
    if (handle == focusWindow) {
        return;
    }
    const WindowHandle old = focusWindow;
    focusWindow = handle;
    if (old && system.find(old) != nullptr) {
        system.sendMessage(old, WM_KILLFOCUS, static_cast<WParam>(handle.toParam()), 0);
    }
    if (focusWindow == handle && handle && system.find(handle) != nullptr) {
        system.sendMessage(handle, WM_SETFOCUS, static_cast<WParam>(old.toParam()), 0);
    }
}

WindowHandle FocusManager::setFocus(WindowHandle handle) {
    const WindowHandle old = focusWindow;
    if (!handle) {
        setFocusWindow(WindowHandle {});
        return old;
    }
    if (handle == old) {
        return old;
    }
    WindowHandle top = handle;
    for (;;) {
        const NativeWindow* window = system.find(top);
        if (window == nullptr || (window->style & (WS_MINIMIZE | WS_DISABLED))) {
            return WindowHandle {};
        }
        if (!(window->style & WS_CHILD) || !window->parent) {
            break;
        }
        top = window->parent;
    }
    if (top != activeWindow) {
        if (!changeActivation(top, false, false, false) || !system.isWindow(handle) || top != activeWindow) {
            return WindowHandle {};
        }
    }
    setFocusWindow(handle);
    return old;
}

bool FocusManager::canActivate(WindowHandle handle) const {
    const NativeWindow* window = system.find(handle);
    return window != nullptr && !window->parent && (window->style & WS_VISIBLE) && !(window->style & WS_DISABLED) &&
           !(window->exStyle & WS_EX_NOACTIVATE);
}

void FocusManager::broadcastActivateApp(bool active) {
    for (WindowHandle top : system.getTopLevelWindows()) {
        system.sendMessage(top, WM_ACTIVATEAPP, active ? 1 : 0, 0);
    }
}

// The order of messages follows the native one: the old window is told first
// (WM_NCACTIVATE, then WM_ACTIVATE), then every top-level window learns that
// the application changed its activation, then the new window is told, and
// last the focus moves into it.
bool FocusManager::changeActivation(WindowHandle handle, bool byMouse, bool foreground, bool changeFocus) {
    if (handle) {
        const NativeWindow* window = system.find(handle);
        if (window == nullptr || window->parent || (window->style & WS_DISABLED)) {
            return false;
        }
    }
    const WindowHandle previous = activeWindow;
    const bool appWillBeActive = foreground ? static_cast<bool>(handle) : applicationActive;
    if (previous == handle && applicationActive == appWillBeActive) {
        return true;
    }
    if (handle) {
        system.reorder(*system.find(handle), HWND_TOP);
        if (foreground) {
            system.backend->focusSurface(system.find(handle)->surface);
        }
    }
    if (previous && previous != handle && system.find(previous) != nullptr) {
        system.sendMessage(previous, WM_NCACTIVATE, 0, handle.toParam());
        system.sendMessage(previous, WM_ACTIVATE, makeWParam(WA_INACTIVE, system.isIconic(previous) ? 1 : 0),
                           handle.toParam());
    }
    if (handle && system.find(handle) == nullptr) {
        return false;
    }
    activeWindow = handle;
    if (applicationActive != appWillBeActive) {
        applicationActive = appWillBeActive;
        broadcastActivateApp(appWillBeActive);
    }
    if (handle && system.find(handle) != nullptr) {
        system.sendMessage(handle, WM_NCACTIVATE, applicationActive ? 1 : 0, previous.toParam());
        system.sendMessage(handle, WM_ACTIVATE,
                           makeWParam(byMouse ? WA_CLICKACTIVE : WA_ACTIVE, system.isIconic(handle) ? 1 : 0),
                           previous.toParam());
    }
    if (changeFocus && activeWindow == handle) {
        if (!handle) {
            setFocusWindow(WindowHandle {});
        } else if (!focusWindow || system.tree.getRoot(focusWindow) != handle) {
            setFocusWindow(handle);
        }
    }
    return true;
}

void FocusManager::activateOtherWindow(WindowHandle handle) {
    WindowHandle next;
    const NativeWindow* window = system.find(handle);
    if (window != nullptr && (window->style & WS_POPUP) && window->owner) {
        const WindowHandle owner = system.getAncestor(window->owner, GA_ROOT);
        if (owner != handle && canActivate(owner)) {
            next = owner;
        }
    }
    if (!next) {
        const std::vector<WindowHandle> order = system.getTopLevelWindows();
        const auto self = std::find(order.begin(), order.end(), handle);
        // Below the window first, then from the top down to it.
        for (auto it = self == order.end() ? order.begin() : self + 1; it != order.end() && !next; ++it) {
            if (canActivate(*it)) {
                next = *it;
            }
        }
        for (auto it = order.begin(); it != self && it != order.end() && !next; ++it) {
            if (canActivate(*it)) {
                next = *it;
            }
        }
    }
    if (next) {
        changeActivation(next, false, applicationActive, true);
    } else {
        changeActivation(WindowHandle {}, false, true, true);
    }
}

WindowHandle FocusManager::setActiveWindow(WindowHandle window) {
    const WindowHandle old = activeWindow;
    if (window) {
        const NativeWindow* w = system.find(window);
        if (w == nullptr || w->parent) {
            return WindowHandle {};
        }
    }
    return changeActivation(window, false, false, true) ? old : WindowHandle {};
}

bool FocusManager::setForegroundWindow(WindowHandle window) {
    return window && changeActivation(system.tree.getRoot(window), false, true, true);
}

void FocusManager::activateMdiChildOf(WindowHandle window) {
    for (WindowHandle handle = window; handle;) {
        const NativeWindow* w = system.find(handle);
        if (w == nullptr) {
            return;
        }
        if (w->exStyle & WS_EX_MDICHILD) {
            if (Mdi::getActiveChild(system, w->parent) != handle) {
                system.sendMessage(handle, WM_CHILDACTIVATE, 0, 0);
            }
            return;
        }
        handle = (w->style & WS_CHILD) ? w->parent : WindowHandle {};
    }
}

WindowHandle FocusManager::setCapture(WindowHandle window) {
    const WindowHandle old = captureWindow;
    if (window == old || system.find(window) == nullptr) {
        return old;
    }
    captureWindow = window;
    system.backend->setMouseCapture(true);
    if (old && system.find(old) != nullptr) {
        system.sendMessage(old, WM_CAPTURECHANGED, 0, window.toParam());
    }
    return old;
}

bool FocusManager::releaseCapture() {
    const WindowHandle old = captureWindow;
    if (!old) {
        return true;
    }
    captureWindow = WindowHandle {};
    system.backend->setMouseCapture(false);
    system.sendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return true;
}

void FocusManager::forgetWindow(WindowHandle window) {
    if (focusWindow == window) {
        focusWindow = WindowHandle {};
    }
    if (activeWindow == window) {
        activeWindow = WindowHandle {};
    }
    if (captureWindow == window) {
        captureWindow = WindowHandle {};
        system.backend->setMouseCapture(false);
    }
}

}  // namespace win
