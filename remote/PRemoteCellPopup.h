#pragma once

// The popup menu a remote's setup table opens at a cell: the items with
// their checks and enabled states, shown at the cell on the screen.

#include <string>
#include <vector>

class UMatrixView;
class URect;

class PRemoteCellPopup {
public:
    struct Item {
        std::string text;
        bool checked { false };
        bool enabled { true };
    };

    // The chosen item's index; -1 when the menu was dismissed.
    static int show(UMatrixView* view, const URect& cell, const std::vector<Item>& items);
};
