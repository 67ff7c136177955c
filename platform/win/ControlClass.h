#pragma once

// What the built-in control classes share: registering a class and reaching
// a window's style and the state the class keeps with it.

#include "platform/win/Handle.h"
#include "platform/win/Types.h"
#include "platform/win/WindowSystem.h"

#include <cstdint>

namespace win {

// Registers a class whose windows show a system cursor; false when refused.
bool registerControlClass(WindowSystem& system, const char* name, WindowProc procedure, int systemCursor);

std::uint32_t styleOfWindow(WindowHandle window);

// The window system the control classes' windows belong to.
inline WindowSystem& systemOf() {
    return *WindowSystem::get();
}

// The state of type T the class keeps with the window; null before WM_CREATE and after WM_NCDESTROY.
template <typename T>
T* controlStateOf(WindowHandle window) {
    return static_cast<T*>(WindowSystem::get()->getControlState(window));
}

}  // namespace win
