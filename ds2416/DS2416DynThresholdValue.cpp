#include "ds2416/DS2416DynThresholdValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(DS2416DynThresholdValue, UIntValue, 0)

void DS2416DynThresholdValue::toString(CmText& out) const {
    char text[24] {};
    std::snprintf(text, sizeof text, "%d dB", getValue() - 54);
    out.assign(text);
}
