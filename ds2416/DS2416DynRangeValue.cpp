#include "ds2416/DS2416DynRangeValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(DS2416DynRangeValue, UIntValue, 0)

void DS2416DynRangeValue::toString(CmText& out) const {
    char text[24] {};
    std::snprintf(text, sizeof text, "%ddB", getValue() - 70);
    out.assign(text);
}
