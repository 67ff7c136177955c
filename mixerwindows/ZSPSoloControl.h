#pragma once

// The solo switch of a strip: it shows the channel's solo defeat as a held-down button.

#include "gui/controls/USwitch.h"

class ZSPSoloControl : public USwitch {
    TARVEX_CLASS(ZSPSoloControl)

    static constexpr std::uint16_t soloStyle { 0x201 };

    ZSPSoloControl() = default;
    // The defeat value is neither retained nor observed.
    ZSPSoloControl(const URect& frame, UValue* solo, UValue* defeat, UBitmap* bitmap);

    bool drawSubviews(const URect& updateRect) override;
    bool mouseDown(const UPoint& point) override;

private:
    void showDefeat();

    UValue* defeat { nullptr };
};
