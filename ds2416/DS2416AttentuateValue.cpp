#include "ds2416/DS2416AttentuateValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(DS2416AttentuateValue, UIntValue, 0)

void DS2416AttentuateValue::toString(CmText& out) const {
    char text[24] {};
    std::snprintf(text, sizeof text, "%d dB", getValue() - 96);
    out.assign(text);
}
