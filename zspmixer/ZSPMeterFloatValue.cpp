#include "zspmixer/ZSPMeterFloatValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"

#include <cmath>
#include <cstdio>

TARVEX_DEFINE_CLASS(ZSPMeterFloatValue, UFloatValue, 0)

void ZSPMeterFloatValue::toString(CmText& out) const {
    char text[32] {};
    if (getFloat() < silenceLevel)
        std::snprintf(text, sizeof text, "-%s", "oo");
    else
        std::snprintf(text, sizeof text, "%.1f", 20.0 * std::log10(getFloat()));
    out.assign(text);
}
