#pragma once

// The lane selector's key menu for poly pressure: it pops up the keys that
// carry poly pressure in the part, in the order they first occur.

#include "gui/controls/UOptionMenu.h"

#include <vector>

class MDataNode;

class UPolyPressOptionMenu : public UOptionMenu {
    TARVEX_CLASS(UPolyPressOptionMenu)

    static constexpr std::uint16_t menuStyle { 2049 };

    UPolyPressOptionMenu() = default;
    // The node is the part's (not retained; the selector's lane keeps it).
    UPolyPressOptionMenu(const URect& frame, UValue* keyValue, MDataNode* part);

    // Nothing pops up while the part has no poly pressure.
    bool mouseDown(const UPoint& point) override;

    // The keys of the part's poly pressure events, without repeats, in order of first occurrence.
    static std::vector<int> collectKeys(const MDataNode* part);

private:
    MDataNode* part { nullptr };
};
