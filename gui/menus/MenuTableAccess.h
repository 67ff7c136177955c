#pragma once

// The native menu table the menus, menu bars and menu items edit: one accessor they all share.

#include "platform/win/WindowSystem.h"

// Null while no window system runs.
inline win::MenuTable* menuTable() {
    win::WindowSystem* system = win::WindowSystem::get();
    return system ? &system->getMenus() : nullptr;
}
