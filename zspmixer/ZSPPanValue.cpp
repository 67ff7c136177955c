#include "zspmixer/ZSPPanValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "zspmixer/ZSPGainTable.h"
#include "zspmixer/ZSPTypedNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

TARVEX_DEFINE_CLASS(ZSPPanValue, UIntValue, 0)

namespace {

constexpr double minus3Centre { 0.7079457 };
constexpr double zeroCentre { 1.0 };
constexpr double minus6Centre { 0.5 };
constexpr double silentGain { 0.00001 };
constexpr int stepShift { 8 };
constexpr int centreLow { 16128 };
constexpr int centreHigh { 16640 };
constexpr int edgeLow { 256 };
constexpr int edgeHigh { 32256 };

double positionFraction(int value) {
    if (value >= centreLow && value <= centreHigh) return 0.5;
    if (value < edgeLow) return 0.0;
    if (value > edgeHigh) return 1.0;
    return value / static_cast<double>(ZSPPanValue::maxPosition);
}

}  // namespace

double ZSPPanValue::centreGain() {
    switch (ZSPGainTable::instance().getPanMode()) {
    case ZSPGainTable::panMinus3: return minus3Centre;
    case ZSPGainTable::panZero: return zeroCentre;
    default: return minus6Centre;
    }
}

void ZSPPanValue::toString(CmText& out) const {
    if (panMode == levelsMode)
        levelsText(out);
    else
        toDisplayString(out);
}

void ZSPPanValue::toDisplayString(CmText& out) const {
    const long n = getValue() >> stepShift;
    char text[16] {};
    if (n >= 65)
        std::snprintf(text, sizeof text, frontRear ? "R %ld " : "R %ld", n - 63);
    else if (n >= 63)
        std::snprintf(text, sizeof text, "<C>");
    else
        std::snprintf(text, sizeof text, frontRear ? "F %ld" : "L %ld", 64 - n);
    out.assign(text);
}

void ZSPPanValue::levelsText(CmText& out) const {
    const double c = centreGain();
    const double e = positionFraction(getValue());
    const double left = e < 0.5 ? 2 * (c - 1) * e + 1 : 2 * c * (1 - e);
    const double right = e < 0.5 ? 2 * c * e : 2 * (c - 1) * (1 - e) + 1;
    const double leftDb = static_cast<float>(20.0 * std::log10(left));
    const double rightDb = 20.0 * std::log10(right);
    char text[32] {};
    if (left < silentGain)
        std::snprintf(text, sizeof text, "-%s  %.1f", "oo", rightDb);
    else if (right < silentGain)
        std::snprintf(text, sizeof text, "%.1f  -%s", leftDb, "oo");
    else if (leftDb > -10.0 && rightDb > -10.0)
        std::snprintf(text, sizeof text, "%.1f  %.1f", leftDb, rightDb);
    else
        std::snprintf(text, sizeof text, "%.1f %.1f", leftDb, rightDb);
    out.assign(text);
}

void ZSPPanValue::fromString(const char* text) {
    bool right = false;
    float number = ZSPTypedNumber::readAfter(text, "Rr", right);
    if (!right) {
        bool left = false;
        number = ZSPTypedNumber::readAfter(text, "Ll", left);
    }
    userSetValue(panMode == levelsMode ? positionOfLevel(number, right) : positionOfDistance(number, right));
}

int ZSPPanValue::positionOfLevel(float db, bool right) const {
    const double c = centreGain();
    float f = 0.0f;
    if (db < -100.0f) {
        f = right ? 0.0f : 1.0f;
    } else if (db > 0.0f) {
        f = right ? 1.0f : 0.0f;
    } else {
        const double g = std::pow(10.0, db / 20.0);
        if (right)
            f = static_cast<float>(g <= c ? g / (2 * c) : (1 - g) / (2 * (c - 1)) + 1);
        else
            f = static_cast<float>(g <= c ? 1 - g / (2 * c) : (g - 1) / (2 * (c - 1)));
    }
    return static_cast<int>(getMin() + (getMax() - getMin()) * f);
}

int ZSPPanValue::positionOfDistance(float distance, bool right) const {
    const double x = std::clamp(distance, 0.0f, farthest);
    const double span = getMax() - getMin();
    return static_cast<int>(right ? span * 0.5 * (x / farthest + 1) : span * 0.5 * (65 - x) / farthest);
}
