#pragma once

// A menu control of the card's console that shows only its bitmap: the value
// is chosen from the same popup, but its text is never drawn on the box.

#include "ds2416/DS2416MenuControl.h"

class DS2416BitmapMenuControl : public DS2416MenuControl {
    TARVEX_CLASS(DS2416BitmapMenuControl)

    DS2416BitmapMenuControl() = default;
    DS2416BitmapMenuControl(const URect& frame, UValue* value, UBitmap* bitmap);

    CmObject* clone() const override;
    bool drawSubviews(const URect& updateRect) override;
};
