#include "gui/application/UController.h"

#include "gui/application/UApplication.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "platform/win/WindowSystem.h"

// ---- Focus -----------------------------------------------------------------------------

bool UController::moveFocus(bool forward, bool withinSuperview) {
    if (!focusedView) {
        UWindow* window = desktop->getFrontModalWindow();
        if (!window) window = desktop->getFrontDocumentWindow();
        if (!window || withinSuperview) return false;
        UView* first = window->findFirstFocusable();
        if (!first) return false;
        focusView(first);
        return true;
    }
    const UView* from = focusedView;
    UWindow* window = focusedView->getWindow();
    if (!window) return false;
    UView* container = focusedView->getSuperview() ? focusedView->getSuperview() : window;
    for (;;) {
        UView* next = forward ? container->findNextFocusable(&UView::canTakeFocusTest, nullptr, from)
                              : container->findFocusableBackward(&UView::canTakeFocusTest, nullptr, from);
        if (next) {
            if (next == focusedView) return false;
            focusView(next);
            return true;
        }
        if (withinSuperview) break;
        if (!container->getSuperview()) {
            container = window;
            break;
        }
        from = container;
        container = container->getSuperview();
    }
    UView* wrapped = forward ? container->findFirstFocusable() : container->findLastFocusable();
    if (!wrapped || wrapped == focusedView) return false;
    focusView(wrapped);
    return true;
}

void UController::focusView(UView* view) {
    UWindow* window = view ? view->getWindow() : nullptr;
    if (!window) return;
    window->setFocusView(view);
    activateWindow(window);
}

void UController::activateWindow(UWindow* window) {
    if (!window || UWindowManager::isApplyingLayout()) return;
    window->focusGained();
    UView* focus = window->getFocusView();
    if (focus == focusedView) return;
    UView* old = focusedView;
    focusedView = nullptr;
    if (old && old->isInWindow()) {
        if (!focus || !old->isUpdateDeferred()) old->drawFocusMark(false);
        old->focusLost();
    }
    if (!focus) return;
    focusedView = focus;
    focus->focusGained();
    if (!focus->isUpdateDeferred()) focus->drawFocusMark(true);
}

void UController::forgetFocus(UView* view) {
    if (focusedView == view) focusedView = nullptr;
}

void UController::setEditView(UView* view) {
    if (!view && editView) {
        if (focusedView == editView) focusedView = nullptr;
        if (savedFocusView == editView) savedFocusView = nullptr;
    }
    editView = view;
}

void UController::releaseEditView(UWindow* window) {
    if (!editView || (window && editView->getWindow() != window)) return;
    UView* released = editView;
    editView = nullptr;
    released->focusLost();
}

void UController::suspendFocus() {
    savedFocusView = focusedView;
    if (focusedView) {
        if (UWindow* window = focusedView->getWindow()) {
            window->setFocusView(nullptr);
            focusedView->drawFocusMark(false);
            focusedView->focusLost();
        }
    }
    focusedView = nullptr;
    if (system) savedCaptureWindow = system->getCapture();
}

// The window gets its focus view back too, so that activating it again
// keeps the focus where it was.
void UController::resumeFocus() {
    focusedView = savedFocusView;
    if (focusedView) {
        if (UWindow* window = focusedView->getWindow()) window->setFocusView(focusedView);
        if (focusedView->isVisible()) {
            focusedView->focusGained();
            focusedView->drawFocusMark(true);
        }
    }
    if (!frameDisabledByModal && savedCaptureWindow && system) system->setCapture(savedCaptureWindow);
    savedCaptureWindow = {};
}

void UController::setApplicationActive(bool active) {
    if (hoveredView) {
        hoveredView->mouseExited(UPoint());
        hoveredView->mouseUp(UPoint());
    }
    applicationActive = active;
    desktop->hidePanels(!active);
    if (application) application->setFlags(active ? 1 : 0);
    if (active) {
        resumeFocus();
    } else {
        suspendFocus();
    }
}
