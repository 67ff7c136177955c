#pragma once

// The modifier keys held down now, for the sizing manipulators that change with them.

#include "gui/application/UController.h"

inline int heldModifiers() {
    UController* controller = UController::get();
    return controller ? controller->pollModifiers() : 0;
}
