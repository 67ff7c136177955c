#include "ds2416/windows/DS2416VariClockView.h"

#include "collect/FClass.h"
#include "ds2416/strips/DS2416StripParts.h"
#include "ds2416/windows/DS2416RoutingView.h"
#include "gui/controls/UBitmapKnob.h"
#include "gui/views/UImage.h"

TARVEX_DEFINE_CLASS(DS2416VariClockView, UView, 0)

DS2416VariClockView::DS2416VariClockView(const URect& frame, UValue* variSpeed) : UView(frame, nullptr) {
    using V = DS2416RoutingView;
    addSubview(
        new UBitmapKnob(URect(0, 0, 27, 30), 0, variSpeed, nullptr, V::getRoutingBitmap(V::knobBitmap), UPoint(0, 0)));
    addSubview(new UImage(URect(36, 18, 74, 30), V::getRoutingBitmap(V::valueBitmap)));
    ds2416strip::addValueBox(this, URect(36, 18, 72, 29), variSpeed);
    // A line high enough for the descender of its p.
    ds2416strip::addLabel(this, URect(36, 0, 94, 13), "Varispeed", ds2416strip::white);
}
