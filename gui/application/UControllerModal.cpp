#include "gui/application/UController.h"

#include "gui/application/UModalLockCheck.h"
#include "gui/menus/UMenuBar.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "gui/windows/UWindowPlane.h"
#include "platform/win/WindowSystem.h"

// ---- Modal loops and captures ----------------------------------------------------------

void UController::runModal(UWindow* dialog) {
    UModalLockCheck::check("a modal window");
    setMouseTracking(false);
    hideTooltips();
    if (UWindow* front = desktop->getFrontDocumentWindow()) {
        front->setHilited(false);
        front->focusLost();
    }
    setCursor(nullptr, nullptr);
    if (UWindow* panel = desktop->getFrontPanel()) panel->setHilited(false);
    win::WindowHandle heldCapture;
    if (!inModalLoop && frameWindow && system) {
        heldCapture = system->getCapture();
        system->releaseCapture();
        frameDisabledByModal = true;
        system->enableWindow(frameWindow, false);
    }
    UWindowPlane* modalPlane = desktop->getModalPlane();
    if (dialog) {
        modalPlane->addSubview(dialog);
        dialog->show();
        if (system && dialog->getHandle()) {
            system->setForegroundWindow(dialog->getHandle());
            system->setActiveWindow(dialog->getHandle());
            system->bringWindowToTop(dialog->getHandle());
        }
    }
    const bool outer = inModalLoop;
    inModalLoop = true;
    // A quit (the session ending, SIGTERM) ends the dialog too; the main loop then
    // closes the windows as for any quit.
    while (inModalLoop && system && processNextMessage()) { }
    // A dialog destroyed inside the loop has left the plane already.
    if (dialog && modalPlane->holds(dialog)) {
        hideTooltips();
        dialog->focusLost();
        modalPlane->removeSubview(dialog);
    }
    inModalLoop = outer;
    if (!outer && frameWindow && system) {
        system->enableWindow(frameWindow, true);
        frameDisabledByModal = false;
        if (heldCapture) system->setCapture(heldCapture);
    }
    if (UWindow* front = desktop->getFrontDocumentWindow()) {
        front->setHilited(true);
        setActiveDocumentWindow(front, true);
    }
    if (UWindow* panel = desktop->getFrontPanel()) panel->setHilited(true);
}

void UController::endModal(UWindow* window) {
    inModalLoop = false;
    if (window && activeDocumentWindow == window) activeDocumentWindow = nullptr;
}

void UController::beginModalCapture(UWindow* window) {
    if (window) desktop->getModalPlane()->addSubview(window);
    modalCaptureWindow = window;
    setMouseTracking(false);
    hideTooltips();
    setCursor(nullptr, nullptr);
    if (system) system->releaseCapture();
    if (!window) return;
    if (menuBar) menuBar->setDisabled(true);
    window->activate();
    if (system && window->getHandle()) system->bringWindowToTop(window->getHandle());
}

void UController::endModalCapture(UWindow* window) {
    modalCaptureWindow = nullptr;
    if (window) {
        hideTooltips();
        window->focusLost();
    }
    if (menuBar) menuBar->setDisabled(false);
    if (UWindow* front = desktop->getFrontDocumentWindow()) {
        front->setHilited(true);
        setActiveDocumentWindow(front, true);
    }
    if (window) desktop->getModalPlane()->removeSubview(window);
    trackMouseHover(getMousePosition());
}
