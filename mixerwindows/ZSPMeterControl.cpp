#include "mixerwindows/ZSPMeterControl.h"

#include "collect/FClass.h"
#include "gui/values/UValue.h"

TARVEX_DEFINE_CLASS(ZSPMeterControl, UBitmapScale, 0)

ZSPMeterControl::ZSPMeterControl(const URect& frame, UValue* level, UValue* peak, bool isVertical, UBitmap* lit,
                                 UBitmap* background, const UPoint& offset, UValue* peakHoldValue)
    : UBitmapScale(frame, level, peak, isVertical ? vertical : 0, lit, background, offset), peakHold(peakHoldValue) {
}

bool ZSPMeterControl::mouseDown(const UPoint&) {
    if (peakHold != nullptr) peakHold->userSetValue(peakHold->getValue() == 0 ? 1 : 0);
    return true;
}
