#include "zspmixer/ZSPGainValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "zspmixer/ZSPTypedNumber.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

TARVEX_DEFINE_CLASS(ZSPGainValue, UIntValue, 0)

namespace {

constexpr double rangeDb { 48.0 };
constexpr double halfRangeTenths { 240.0 };

}  // namespace

void ZSPGainValue::toString(CmText& out) const {
    const int tenths =
        static_cast<int>(std::floor(getValue() * (2.0 * halfRangeTenths) / maxPosition - halfRangeTenths + 0.5));
    char text[16] {};
    std::snprintf(text, sizeof text, "%s%d.%01d", tenths < 0 ? "-" : "", std::abs(tenths) / 10, std::abs(tenths) % 10);
    out.assign(text);
}

void ZSPGainValue::fromString(const char* text) {
    const double db = ZSPTypedNumber::read(text);
    userSetValue(static_cast<int>((db + rangeDb / 2) * maxPosition / rangeDb));
}
