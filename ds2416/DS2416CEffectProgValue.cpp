#include "ds2416/DS2416CEffectProgValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "ds2416/DS2416EffectTypes.h"

TARVEX_DEFINE_CLASS(DS2416CEffectProgValue, UIntValue, 0)

DS2416CEffectProgValue::DS2416CEffectProgValue() : UIntValue(0, DS2416EffectTypes::typeCount - 1) {
}

void DS2416CEffectProgValue::toString(CmText& out) const {
    out.assign(DS2416EffectTypes::name(getValue()));
}
