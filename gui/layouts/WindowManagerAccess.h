#pragma once

// The program's window manager as the layout panel and the layout list reach it: one accessor they share.

#include "gui/layouts/UWindowManager.h"

inline UWindowManager* manager() {
    return UWindowManager::getInstance();
}
