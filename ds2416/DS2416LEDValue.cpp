#include "ds2416/DS2416LEDValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(DS2416LEDValue, UIntValue, 0)

void DS2416LEDValue::toString(CmText& out) const {
    out.assign(getValue() != 0 ? "On" : "");
}
