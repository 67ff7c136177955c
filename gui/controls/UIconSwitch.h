#pragma once

// A switch that draws an icon, centred and transparent, over its frame.

#include "gui/controls/USwitch.h"

class UIconSwitch : public USwitch {
    TARVEX_CLASS(UIconSwitch)

    static constexpr int iconDrawMode { 3 };

    UIconSwitch() = default;
    // The icon is retained.
    UIconSwitch(const URect& frame, UBitmap* bitmap, UBitmap* icon, std::uint16_t style, UValue* value = nullptr);
    ~UIconSwitch() override;

    bool drawSubviews(const URect& updateRect) override;

    UBitmap* getIcon() const { return icon; }
    // The new icon is retained, the old one released; the switch is redrawn.
    void setIcon(UBitmap* newIcon);

private:
    UBitmap* icon { nullptr };
};
