#include "gui/windows/UWindow.h"

#include "collect/CmIterator.h"
#include "gui/application/UController.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindowPlane.h"
#include "gui/windows/WindowSystemAccess.h"
#include "platform/win/Commands.h"
#include "platform/win/Messages.h"
#include "platform/win/WindowSystem.h"
#include "storage/FDefaultPool.h"

#include <vector>

// ---- Showing ---------------------------------------------------------------------------

void UWindow::applyRememberedGeometry() {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    if (!defaults) return;
    if (style & WindowRememberSize) {
        if (CmObject* size = defaults->getObject(getClassName(), sizeKey, "UPoint"))
            setSize(*static_cast<UPoint*>(size));
    }
    if (style & WindowRememberLocation) {
        if (CmObject* location = defaults->getObject(getClassName(), locationKey, "UPoint")) {
            setLocation(*static_cast<UPoint*>(location));
        }
    }
}

void UWindow::rememberGeometry() {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    if (!defaults) return;
    if (style & WindowRememberSize) {
        UPoint* size = new UPoint;
        getSize(*size);
        defaults->setObject(getClassName(), sizeKey, size);
    }
    if (style & WindowRememberLocation) {
        UPoint* location = new UPoint;
        getLocation(*location);
        defaults->setObject(getClassName(), locationKey, location);
    }
}

// While a layout is being applied, windows appear without activating.
void UWindow::showNative() {
    win::WindowSystem* system = windowSystem();
    if (UWindowManager::isApplyingLayout()) {
        system->showWindow(nativeHandle, (state & Minimized) ? win::SW_SHOWMINNOACTIVE : win::SW_SHOWNOACTIVATE);
        return;
    }
    if (!(state & (Minimized | Maximized))) {
        system->bringWindowToTop(nativeHandle);
        system->sendMessage(nativeHandle, win::WM_NCACTIVATE, 1, 0);
    }
    int command = (state & Minimized) ? win::SW_SHOWMINIMIZED : win::SW_SHOW;
    if ((state & Maximized) && !(state & Minimized)) command = win::SW_SHOWMAXIMIZED;
    system->showWindow(nativeHandle, command);
}

bool UWindow::show() {
    if (!nativeHandle || !windowSystem()) return false;
    if (isVisible()) return true;
    UWindowManager::noteArrangementChanged();
    const bool applyingLayout = UWindowManager::isApplyingLayout();
    if (!(state & ShownOnce)) applyRememberedGeometry();
    state |= ShownOnce;
    UView::show();
    if (!(style & WindowMinimizable)) state &= ~(Minimized | Maximized);
    showNative();
    updateClientRect();
    syncFrameFromWindow();
    UController* controller = UController::get();
    if (controller && !applyingLayout && controller->getActiveDocumentWindow() != this) activate();
    if (controller && !controller->isNoMdi() && menuBar) controller->scheduleMenuUpdate(menuBar);
    return true;
}

bool UWindow::hide() {
    if (!nativeHandle || !windowSystem()) return false;
    if (!isVisible()) return true;
    state &= ~Drawn;
    state |= DrawingDeferred;
    windowSystem()->showWindow(nativeHandle, win::SW_HIDE);
    updateClientRect();
    syncFrameFromWindow();
    UView::hide();
    return true;
}

// ---- Activation ------------------------------------------------------------------------

void UWindow::activate() {
    if (UController* controller = UController::get()) controller->setActiveDocumentWindow(this, true);
    setWindowActive(true);
}

void UWindow::deactivate() {
    if (UController* controller = UController::get()) controller->setActiveDocumentWindow(this, false);
    setWindowActive(false);
}

void UWindow::select() {
    if (!(style & WindowMinimizable) && isMinimized()) minimize(false);
    if (UController* controller = UController::get()) controller->bringWindowToFront(this);
}

bool UWindow::setHilited(bool on) {
    if (nativeHandle && windowSystem() && !UWindowManager::isApplyingLayout()) {
        windowSystem()->postMessage(nativeHandle, win::WM_NCACTIVATE, on ? 1 : 0, 0);
    }
    return true;
}

bool UWindow::isActive() const {
    const UController* controller = UController::get();
    return controller && controller->isFrontWindow(this);
}

// ---- Minimising and maximising ---------------------------------------------------------

void UWindow::minimize(bool minimize) {
    if (!nativeHandle || minimize == isMinimized()) return;
    if (style & WindowMinimizable) {
        if (!isVisible()) {
            minimizedChanged(minimize);
        } else if (minimize || !isMaximized()) {
            windowSystem()->showWindow(nativeHandle, minimize ? win::SW_SHOWMINIMIZED : win::SW_RESTORE);
        }
        return;
    }
    if (minimize) {
        hide();
    } else {
        state &= ~Minimized;
        show();
    }
    minimizedChanged(minimize);
}

void UWindow::maximize(bool maximize) {
    if (!nativeHandle || maximize == isMaximized()) return;
    if (!isVisible()) {
        state = maximize ? (state | Maximized) : (state & ~Maximized);
        return;
    }
    if (!maximize && isMinimized()) return;
    windowSystem()->showWindow(nativeHandle, maximize ? win::SW_SHOWMAXIMIZED : win::SW_RESTORE);
}

void UWindow::minimizedChanged(bool minimized) {
    if (minimized) {
        state |= Minimized;
        UDesktop* desktop = UDesktop::get();
        if (desktop && desktop->getFrontDocumentWindow() == this) desktop->getDocumentPlane()->sendToBack(this);
        state &= ~Maximized;
    } else {
        state &= ~Minimized;
        syncFrameFromWindow();
        updateClientRect();
    }
    if (!isVisible()) return;
    std::vector<UWindow*> owned;
    auto iterator = ownedWindows.createIterator();
    while (!iterator->isDone()) owned.push_back(static_cast<UWindow*>(iterator->next()));
    for (UWindow* window : owned) {
        if (getOwnedWindowsFollowMinimize()) {
            window->minimize(minimized);
        } else if (!minimized && !(window->style & WindowMinimizable)) {
            window->minimize(false);
        }
    }
}

void UWindow::maximizedChanged(bool maximized) {
    if (maximized) {
        state |= Maximized;
        state &= ~Minimized;
    } else {
        state &= ~Maximized;
    }
}
