#pragma once

// A text display that steps its value to the next one on each click,
// wrapping from the maximum to the minimum; a switch toggles.

#include "gui/controls/UTextDisplay.h"

class UOptionToggle : public UTextDisplay {
    TARVEX_CLASS(UOptionToggle)

    // Display flag: the value's user-edit lock is held while the toggle is pressed.
    static constexpr std::uint16_t touchBracket { 0x200 };

    UOptionToggle() = default;
    // Without a value, a switch of its own.
    UOptionToggle(const URect& frame, std::uint16_t displayFlags, UValue* value, const char* title, int indent);

    CmObject* clone() const override { return nullptr; }
    bool mouseDown(const UPoint& point) override;
};
