#pragma once

// The native window system as the windows and dialog controls reach it: one accessor they all share.

#include "platform/win/WindowSystem.h"

inline win::WindowSystem* windowSystem() {
    return win::WindowSystem::get();
}
