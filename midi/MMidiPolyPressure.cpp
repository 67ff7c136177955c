#include "midi/MMidiPolyPressure.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"

TARVEX_DEFINE_CLASS(MMidiPolyPressure, MMidiEvent, 0)

namespace {

UTranslationRecord polyPressureDisplayName { "Poly Pressure" };

}  // namespace

const CmText* MMidiPolyPressure::getName() const {
    static const CmText name(getTranslatedString(&polyPressureDisplayName));
    return &name;
}

bool MMidiPolyPressure::isSameKind(const MMidiEvent* other) const {
    return MMidiEvent::isSameKind(other) && other->getData1() == getData1();
}
