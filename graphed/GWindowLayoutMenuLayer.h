#pragma once

// The "Window Layouts" menus of an editor application: every item that stands
// for a command executes it through the command table and shows its key.

#include "gui/layouts/UWindowLayoutMenuLayer.h"

class GWindowLayoutMenuLayer : public UWindowLayoutMenuLayer {
public:
    // Gives the window manager this layer; later calls do nothing more.
    static void install();

    void fillMenu(CmObject* menu, const std::vector<Item>& items) override;
};
