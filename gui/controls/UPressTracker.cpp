#include "gui/controls/UPressTracker.h"

#include "gui/application/UController.h"
#include "gui/views/UView.h"
#include "gui/windows/UWindow.h"
#include "platform/win/WindowSystem.h"

UPressTracker::UPressTracker(UView* view) : view(view), window(view ? view->getWindow() : nullptr) {
    if (view) view->retain();
    if (window) window->retain();
}

UPressTracker::~UPressTracker() {
    if (window) window->release();
    if (view) view->release();
}

bool UPressTracker::isWindowGone() const {
    win::WindowSystem* system = win::WindowSystem::get();
    if (!window || !system) return true;
    const win::WindowHandle handle = window->getHandle();
    return !handle || !system->isWindow(handle) || UWindow::fromHandle(handle) != window || view->getWindow() != window;
}

bool UPressTracker::isHeld() const {
    const UController* controller = UController::get();
    return controller && !quitting && !isWindowGone() && controller->getMouseButtons() != 0;
}

bool UPressTracker::waitAndPaint() {
    UController* controller = UController::get();
    if (!controller) return false;
    if (win::WindowSystem* system = win::WindowSystem::get()) system->waitForInput(UController::tickPeriod);
    controller->flushPaint();
    return isHeld();
}

bool UPressTracker::processMessage() {
    UController* controller = UController::get();
    if (!controller) return false;
    if (!controller->processNextMessage()) quitting = true;
    return isHeld();
}

UPoint UPressTracker::getMouse() const {
    UPoint point;
    if (const UController* controller = UController::get()) point = controller->getMousePosition();
    view->screenToLocal(point);
    return point;
}

int UPressTracker::getModifiers() const {
    UController* controller = UController::get();
    return controller ? controller->pollModifiers() : 0;
}

std::uint32_t UPressTracker::now() const {
    const UController* controller = UController::get();
    return controller ? controller->getTickCount() : 0;
}
