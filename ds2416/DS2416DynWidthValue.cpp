#include "ds2416/DS2416DynWidthValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(DS2416DynWidthValue, UIntValue, 0)

void DS2416DynWidthValue::toString(CmText& out) const {
    char text[24] {};
    std::snprintf(text, sizeof text, "%ddB", getValue());
    out.assign(text);
}
