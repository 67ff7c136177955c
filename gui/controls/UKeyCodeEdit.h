#pragma once

// A text edit that records the key combination the user presses instead of
// text, and shows its name. Keys that move the focus pass through unrecorded.

#include "gui/application/UKeyCode.h"
#include "gui/controls/UTextEdit.h"

class UKeyCodeEdit : public UTextEdit {
    TARVEX_CLASS(UKeyCodeEdit)

    UKeyCodeEdit() = default;
    UKeyCodeEdit(const URect& frame, std::uint16_t displayFlags, const char* text, const char* title, int indent = -1);

    bool keyDown(const UKeyCode& key) override;

    const UKeyCode& getKeyCode() const { return keyCode; }
    // Keys that move the focus or stand alone as modifiers.
    static bool passesThrough(const UKeyCode& key);

private:
    UKeyCode keyCode;
};
