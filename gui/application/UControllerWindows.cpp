#include "gui/application/UController.h"

#include "gui/application/UApplication.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "gui/windows/UWindowPlane.h"
#include "platform/win/Commands.h"
#include "platform/win/Messages.h"
#include "platform/win/WindowSystem.h"

// ---- Windows ---------------------------------------------------------------------------

void UController::addToPlane(UWindow* window, int plane, bool hilite) {
    if (!window) return;
    if (hilite) {
        hideTooltips();
        if (UWindow* front = desktop->getFrontDocumentWindow()) {
            front->setHilited(false);
            front->focusLost();
        }
    }
    desktop->getPlane(plane)->addSubview(window);
    if (hilite) window->setHilited(true);
}

void UController::addPopupWindow(UWindow* window) {
    addToPlane(window, UDesktop::popupPlane, false);
}

void UController::addPanelWindow(UWindow* window) {
    addToPlane(window, UDesktop::panelPlane, false);
}

void UController::addFullScreenWindow(UWindow* window) {
    addToPlane(window, UDesktop::fullScreenPlane, true);
}

void UController::addDocumentWindow(UWindow* window) {
    addToPlane(window, UDesktop::documentPlane, true);
}

void UController::addDialogWindow(UWindow* window) {
    addToPlane(window, UDesktop::documentPlane, true);
}

void UController::setActiveDocumentWindow(UWindow* window, bool active) {
    if (!window || window->isKindOf("UPopupWindow") || window->isKindOf("UFullScreenWindow")) return;
    if (active) {
        activeDocumentWindow = window;
        activateWindow(window);
    } else if (activeDocumentWindow == window) {
        activeDocumentWindow = nullptr;
    }
}

void UController::bringWindowToFront(UWindow* window) {
    if (!window || window->isKindOf("UModalDialog") || !system) return;
    const win::WindowHandle handle = window->getHandle();
    if (handle && system->isIconic(handle)) system->showWindow(handle, win::SW_RESTORE);
    if (handle) {
        if (!noMdi && mdiClient && window->isKindOf("UDocWindow") && window->isMdiChild()) {
            system->sendMessage(mdiClient, win::WM_MDIACTIVATE, static_cast<win::WParam>(handle.toParam()), 0);
        } else if (window->isKindOf("UDialog")) {
            system->bringWindowToTop(handle);
        } else {
            system->setForegroundWindow(handle);
        }
    }
    if (!(window->getStyle() & UWindow::WindowNoAutoActivate)) activateWindow(window);
}

// The plane that holds the window takes it out, whatever its class.
void UController::windowClosed(UWindow* window) {
    UWindowPlane* plane = desktop->planeOf(window);
    window->focusLost();
    if (!plane) return;
    plane->removeSubview(window);
    if (closingAllWindows) return;
    if (isLastDocumentWindowGone(window, plane)) {
        application->quit();
        return;
    }
    if (UWindow* front = plane->getFrontWindow()) {
        front->setHilited(true);
        if (front != activeDocumentWindow) front->activate();
    } else if (mdiClient && system) {
        system->setActiveWindow(mdiClient);
    }
}

// Without the frame the program shows itself only through its document
// windows: once the last one closed, nothing is left to quit it from. A
// layout being applied closes windows it opens again.
bool UController::isLastDocumentWindowGone(const UWindow* window, const UWindowPlane* plane) const {
    if (!noMdi || !application || plane != desktop->getDocumentPlane() || !window->isKindOf(documentWindowClass) ||
        UWindowManager::isApplyingLayout()) {
        return false;
    }
    for (const UWindow* remaining : plane->getWindows()) {
        if (remaining->isKindOf(documentWindowClass)) return false;
    }
    return true;
}

bool UController::isFrontWindow(const UWindow* window) const {
    if (inModalLoop) return true;
    const UWindowPlane* plane = desktop->planeOf(window);
    if (plane == desktop->getPanelPlane()) return desktop->getFrontPanel() == window;
    if (plane == desktop->getFullScreenPlane()) return desktop->getFrontFullScreenWindow() == window;
    return desktop->getFrontDocumentWindow() == window;
}

void UController::forgetView(UView* view) {
    if (!view) return;
    if (hoveredView == view) hoveredView = nullptr;
    cursors.forgetView(view, desktop);
    if (focusedView == view) {
        focusedView = nullptr;
        if (mdiClient && system) system->setActiveWindow(mdiClient);
    }
    if (savedFocusView == view) savedFocusView = nullptr;
    if (editView == view) editView = nullptr;
    tickViews.removeObject(view);
}

void UController::forgetWindow(UWindow* window) {
    if (!desktop || window == desktop) return;
    if (UWindowPlane* plane = desktop->planeOf(window)) plane->removeSubview(window);
    if (activeDocumentWindow == window) activeDocumentWindow = nullptr;
    if (modalCaptureWindow == window) modalCaptureWindow = nullptr;
}
