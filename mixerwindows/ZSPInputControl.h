#pragma once

// The monitor switch of an audio strip, which also shows the channel's input and, clicked
// with Ctrl held, pops up the inputs to choose from.

#include "gui/controls/USwitch.h"

class ZSPMenuControl;

class ZSPInputControl : public USwitch {
    TARVEX_CLASS(ZSPInputControl)

    static constexpr std::uint16_t switchStyle { 0x201 };
    static constexpr int inputFontIndex { 3 };

    ZSPInputControl() = default;
    ZSPInputControl(const URect& frame, UBitmap* bitmap, UValue* monitor, UValue* input);

    bool drawSubviews(const URect& updateRect) override;
    bool mouseDown(const UPoint& point) override;
    // The input text over the switch; owned as a subview.
    ZSPMenuControl* getInputMenu() const { return inputMenu; }

private:
    ZSPMenuControl* inputMenu { nullptr };
};
