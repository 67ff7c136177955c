#include "ds2416/DS2416BitmapMenuControl.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(DS2416BitmapMenuControl, DS2416MenuControl, 0)

DS2416BitmapMenuControl::DS2416BitmapMenuControl(const URect& frame, UValue* value, UBitmap* bitmap)
    : DS2416MenuControl(frame, value, bitmap, URect(0, 0, 0, 0)) {
}

CmObject* DS2416BitmapMenuControl::clone() const {
    auto* copy = new DS2416BitmapMenuControl(getFrame(), getValueObject(), getBitmap());
    copy->setFont(getFont());
    return copy;
}

bool DS2416BitmapMenuControl::drawSubviews(const URect&) {
    drawBox();
    return true;
}
