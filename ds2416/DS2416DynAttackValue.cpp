#include "ds2416/DS2416DynAttackValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(DS2416DynAttackValue, UIntValue, 0)

void DS2416DynAttackValue::toString(CmText& out) const {
    char text[24] {};
    std::snprintf(text, sizeof text, "%dms", getValue());
    out.assign(text);
}
