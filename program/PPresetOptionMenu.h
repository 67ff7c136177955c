#pragma once

// The preset menu: an option menu over a preset value whose text field edits the current
// preset's name in place; the arrow strip opens the choice of presets.

#include "gui/controls/UOptionMenu.h"

class FShared;
class PPresetListValue;

class PPresetOptionMenu : public UOptionMenu {
    TARVEX_CLASS(PPresetOptionMenu)

    // The option menu's own style bit: the popup opens below the menu.
    static constexpr std::uint16_t menuStyle { popupBelow };
    // The name field's display flags.
    static constexpr std::uint16_t nameFieldStyle { 258 };
    // The longest preset name the field gives its value, in characters.
    static constexpr int nameCapacity { 64 };

    PPresetOptionMenu() = default;
    // On a new preset value for the target and the pool's list of that name.
    PPresetOptionMenu(const URect& frame, std::uint16_t style, FShared* target, const char* listName);
    // On the value, which it retains.
    PPresetOptionMenu(const URect& frame, std::uint16_t style, PPresetListValue* value);

    // A click in the text field goes to the name field; the border opens the menu.
    bool mouseDown(const UPoint& point) override;

private:
    void addNameField();
};
