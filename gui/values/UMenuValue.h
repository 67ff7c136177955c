#pragma once

// The value of an option menu over a menu: an integer from 0 to the last
// choice, the chosen item's index or, counting by tag, its tag (found in
// submenus too). Its text is the chosen item's. It answers to the integer
// value's class.

#include "gui/values/UIntValue.h"

class UMenu;

class UMenuValue : public UIntValue {
public:
    // An item with this text shows as emptyItemShown.
    static constexpr const char* emptyItemText { "~" };
    static constexpr const char* emptyItemShown { " - " };

    // The menu is not owned.
    UMenuValue(UMenu* menu, bool byTag);

    CmObject* clone() const override { return nullptr; }
    // The chosen item's text; nothing when no item has the value.
    void toString(CmText& out) const override;

    // The number of items less one, or counting by tag the largest tag
    // (an item with a submenu counts its submenu's largest tag instead).
    void updateMaximum();
    static int largestTag(const UMenu* menu);
    UMenu* getMenu() const { return menu; }
    bool isByTag() const { return byTag; }

private:
    UMenu* menu { nullptr };
    bool byTag { false };
};
