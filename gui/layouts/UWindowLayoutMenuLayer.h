#pragma once

// The window manager's "Window Layouts" menus made of UMenu: items target
// the window manager with their command id as tag, and their enabled state
// is the manager's, not asked of the target when the menu opens.

#include "gui/layouts/UWindowLayoutMenus.h"

class UWindowLayoutMenuLayer : public UWindowLayoutMenus {
public:
    // Gives the window manager this layer once; later calls do nothing.
    static void install();

    CmObject* createMenu(const char* title) override;
    void fillMenu(CmObject* menu, const std::vector<Item>& items) override;
    void setWindowMenuTitle(const char* title) override;
};
