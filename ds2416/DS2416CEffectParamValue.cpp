#include "ds2416/DS2416CEffectParamValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "ds2416/DS2416FX.h"

TARVEX_DEFINE_CLASS(DS2416CEffectParamValue, UIntValue, 0)

void DS2416CEffectParamValue::toString(CmText& out) const {
    if (unit == nullptr) {
        UIntValue::toString(out);
        return;
    }
    out.assign(unit->parameterText(parameterIndex, getValue()).c_str());
}
