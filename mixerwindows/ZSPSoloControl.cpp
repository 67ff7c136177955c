#include "mixerwindows/ZSPSoloControl.h"

#include "collect/FClass.h"
#include "gui/values/UValue.h"

TARVEX_DEFINE_CLASS(ZSPSoloControl, USwitch, 0)

ZSPSoloControl::ZSPSoloControl(const URect& frame, UValue* solo, UValue* defeatValue, UBitmap* bitmap)
    : USwitch(frame, solo, bitmap, soloStyle), defeat(defeatValue) {
}

void ZSPSoloControl::showDefeat() {
    if (defeat != nullptr) setHilited(defeat->getValue() != 0);
}

bool ZSPSoloControl::drawSubviews(const URect& updateRect) {
    showDefeat();
    return USwitch::drawSubviews(updateRect);
}

bool ZSPSoloControl::mouseDown(const UPoint& point) {
    const bool handled = USwitch::mouseDown(point);
    showDefeat();
    invalidate();
    return handled;
}
