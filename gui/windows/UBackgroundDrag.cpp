#include "gui/windows/UBackgroundDrag.h"

#include "gui/application/UController.h"
#include "platform/win/WindowSystem.h"

void UBackgroundDrag::start(win::WindowHandle window, const UPoint& grabbed) {
    running = true;
    grab = grabbed;
    if (win::WindowSystem* system = win::WindowSystem::get()) system->setCapture(window);
}

bool UBackgroundDrag::follow(UPoint& location) {
    if (!running) return false;
    UController* controller = UController::get();
    if (!controller || controller->getMouseButtons() == 0) {
        running = false;
        if (win::WindowSystem* system = win::WindowSystem::get()) system->releaseCapture();
        return false;
    }
    location = controller->getMousePosition().minus(grab);
    return true;
}
