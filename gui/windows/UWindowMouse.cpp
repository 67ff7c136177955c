#include "gui/windows/UWindow.h"

#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/application/UOnlineHelp.h"

// ---- Mouse and keys --------------------------------------------------------------------

bool UWindow::mouseDown(const UPoint& point) {
    UController* controller = UController::get();
    if (!controller) return UView::mouseDown(point);
    const bool wasTracking = controller->setMouseTracking(true);
    bool handled = false;
    if (!wasTracking) {
        UView* edit = controller->getEditView();
        if (edit && edit->getWindow() == this && findSubviewAt(point, true) != edit) controller->suspendFocus();
        handled = UView::mouseDown(point);
    }
    controller->setMouseTracking(wasTracking);
    if (controller->getClickButton() == UController::leftButton && !handled && (style & WindowDragByBackground)) {
        UPoint origin = point;
        localToScreen(origin);
        screenToFrameLocal(origin);
        backgroundDrag.start(nativeHandle, origin);
    }
    return handled;
}

bool UWindow::mouseUp(const UPoint& point) {
    UController* controller = UController::get();
    if (!controller) return UView::mouseUp(point);
    const bool wasTracking = controller->setMouseTracking(true);
    bool handled = false;
    if (!wasTracking) handled = UView::mouseUp(point);
    controller->setMouseTracking(wasTracking);
    return handled;
}

bool UWindow::mouseMoved(const UPoint&) {
    UPoint location;
    if (!(style & WindowDragByBackground) || !backgroundDrag.follow(location)) return false;
    setLocation(location);
    return true;
}

// The help key is the window's: it shows the window's help topic (its name
// with Shift, Alt and Ctrl held).
bool UWindow::keyDown(const UKeyCode& key) {
    if (key.getCode() == helpKeyCode &&
        (key.getModifiers() == 0 || key.getModifiers() == UOnlineHelp::showNameModifiers)) {
        if (UOnlineHelp::isAvailable() && !helpTopic.isEmpty()) UOnlineHelp::showTopic(helpTopic.getChars());
        return true;
    }
    return UView::keyDown(key);
}
