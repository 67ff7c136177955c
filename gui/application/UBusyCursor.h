#pragma once

// The busy cursor for the lifetime of the object, for work that keeps the GUI thread from
// its messages long enough for a user to wonder whether a click was taken. Made on another
// thread, or nested in another, it changes nothing.

#include "gui/application/UController.h"
#include "platform/win/WindowSystem.h"

class UBusyCursor {
public:
    UBusyCursor() {
        const win::WindowSystem* system = win::WindowSystem::get();
        UController* shown = UController::get();
        if (!shown || !system || !system->onGuiThread() || shown->isBusyCursorShown()) return;
        controller = shown;
        controller->showBusyCursor(true);
    }
    ~UBusyCursor() {
        if (controller) controller->showBusyCursor(false);
    }
    UBusyCursor(const UBusyCursor&) = delete;
    UBusyCursor& operator=(const UBusyCursor&) = delete;

private:
    UController* controller { nullptr };
};
