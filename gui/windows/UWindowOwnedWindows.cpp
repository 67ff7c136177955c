#include "gui/windows/UWindow.h"

#include "gui/application/UController.h"
#include "gui/menus/UMenuBar.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/WindowSystemAccess.h"
#include "platform/win/WindowSystem.h"

// ---- Focus, owned windows, menus -------------------------------------------------------

UView* UWindow::getFocusView() {
    if (!focusView) return nullptr;
    if (focusView == this) return this;
    if (findInSubtree(&isSameView, focusView)) return focusView;
    focusView = nullptr;
    return nullptr;
}

void UWindow::notifyWindowListChanged() {
    if (UDesktop* desktop = UDesktop::get()) desktop->changed(windowListChanged);
}

void UWindow::updateWindowMenus(UWindow* owned, bool add) {
    auto apply = [owned, add](UMenuBar* bar) {
        if (!bar) return;
        if (add) {
            bar->addWindowEntry(owned);
        } else {
            bar->removeWindowEntry(owned);
        }
    };
    const UController* controller = UController::get();
    if (controller && controller->isNoMdi()) {
        apply(menuBar);
        for (UWindow* above = ownerWindow; above; above = above->ownerWindow) {
            if ((above->state & HasWindowMenu) && above->menuBar) apply(above->menuBar);
        }
    } else if (controller) {
        apply(controller->getMenuBar());
    }
}

void UWindow::addOwnedWindow(UWindow* window) {
    if (!window || window->ownerWindow == this) return;
    if (window->ownerWindow) window->ownerWindow->removeOwnedWindow(window);
    if (ownedWindows.includes(window)) return;
    ownedWindows.append(window);
    window->ownerWindow = this;
    updateWindowMenus(window, true);
    notifyWindowListChanged();
}

bool UWindow::removeOwnedWindow(UWindow* window) {
    if (!ownedWindows.includes(window)) return false;
    ownedWindows.removeObject(window);
    window->ownerWindow = nullptr;
    updateWindowMenus(window, false);
    notifyWindowListChanged();
    return true;
}

bool UWindow::setTitle(const char* text) {
    UView::setTitle(text);
    if (nativeHandle && windowSystem()) windowSystem()->setWindowText(nativeHandle, getTitle().getChars());
    const UController* controller = UController::get();
    if (controller && controller->isNoMdi()) {
        if (ownerWindow && ownerWindow->menuBar) ownerWindow->menuBar->updateWindowEntry(this);
    } else if (controller && controller->getMenuBar()) {
        controller->getMenuBar()->updateWindowEntry(this);
    }
    notifyWindowListChanged();
    return true;
}

bool UWindow::setMenuBar(UMenuBar* bar) {
    UMenuBar::exchange(menuBar, bar, this);
    return true;
}
