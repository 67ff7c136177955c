#pragma once

// Shows one frame of a film-strip bitmap, chosen by the value (lamps,
// multi-position indicators); redrawn at once when the value changes.

#include "gui/controls/UControl.h"

class UBitmap;

class UBitmapDisplay : public UControl {
    TARVEX_CLASS(UBitmapDisplay)

    static constexpr int transferMode { 4 };

    UBitmapDisplay() = default;
    // The film strip is not owned: the frames stacked, one per value from the minimum to the maximum.
    UBitmapDisplay(const URect& frame, UValue* value, UBitmap* filmStrip);

    bool drawSubviews(const URect& updateRect) override;
    bool redrawRect(const URect& rect) override;

    // The strip's rows shown for the current value.
    URect sourceRect();

private:
    UBitmap* filmStrip { nullptr };
};
