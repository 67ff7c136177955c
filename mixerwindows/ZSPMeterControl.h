#pragma once

// A channel's level meter drawn from a lit bitmap over the strip's background; a click
// toggles the mixer's peak hold and does nothing else.

#include "gui/controls/UBitmapScale.h"

class ZSPMeterControl : public UBitmapScale {
    TARVEX_CLASS(ZSPMeterControl)

    ZSPMeterControl() = default;
    // The peak hold value is the mixer's (not retained).
    ZSPMeterControl(const URect& frame, UValue* level, UValue* peak, bool vertical, UBitmap* lit, UBitmap* background,
                    const UPoint& offset, UValue* peakHold);

    bool mouseDown(const UPoint& point) override;

private:
    UValue* peakHold { nullptr };
};
