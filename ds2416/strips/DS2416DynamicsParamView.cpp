#include "ds2416/strips/DS2416DynamicsParamView.h"

#include "collect/FClass.h"
#include "ds2416/strips/DS2416StripBitmaps.h"
#include "ds2416/strips/DS2416StripParts.h"

TARVEX_DEFINE_CLASS(DS2416DynamicsParamView, UView, 0)

DS2416DynamicsParamView::DS2416DynamicsParamView(const URect& frame, DS2416BaseChannel* channel, int parameterId,
                                                 const char* label)
    : UView(frame, nullptr), parameterId(parameterId) {
    namespace strip = ds2416strip;
    UValue* value = strip::parameter(channel, parameterId);
    strip::addKnob(this, URect(7, 0, 34, 30), value, DS2416StripBitmaps::redKnob);
    strip::addValueBox(this, URect(37, 18, 75, 30), value);
    strip::addLabel(this, URect(37, 8, 75, 17), label, strip::white);
}
