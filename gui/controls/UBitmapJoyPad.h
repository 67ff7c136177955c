#pragma once

// A pad drawn from pictures: a background and a handle drawn over it with
// its transparent colour left out.

#include "gui/controls/UJoyPad.h"
#include "gui/geometry/UPoint.h"

class UBitmap;

class UBitmapJoyPad : public UJoyPad {
    TARVEX_CLASS(UBitmapJoyPad)

    static constexpr int copyMode { 4 };
    static constexpr int transparentMode { 3 };

    UBitmapJoyPad() = default;
    // Both pictures are retained; the handle's width is the handle size.
    UBitmapJoyPad(const URect& frame, UValue* horizontal, UValue* vertical, UBitmap* handle, UBitmap* background,
                  const UPoint& backgroundOffset);
    ~UBitmapJoyPad() override;

    // With the keep-left anchor only the repaints of a moved handle draw it.
    void drawBackground(UDrawPort& port, const URect& rect, bool partial) override;
    void drawHandle(UDrawPort& port, const URect& handle, bool partial) override;

private:
    UBitmap* background { nullptr };
    UBitmap* handle { nullptr };
    UPoint backgroundOffset;
};
