#include "gui/values/UIntValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "gui/values/UNumberText.h"

#include <cmath>
#include <string>

TARVEX_DEFINE_CLASS(UIntValue, UValue, 0)

UIntValue::UIntValue(int min, int max) : value(min), min(min), max(max) {
    setKind(kindNumeric);
}

void UIntValue::setValue(int newValue) {
    newValue = constrain(newValue);
    if (newValue == value) return;
    value = newValue;
    changed(valueChanged);
}

void UIntValue::setMin(int newMin) {
    if (newMin == min) return;
    min = newMin;
    if (max < newMin) max = newMin;
    if (value < newMin) {
        setValue(newMin);
    } else {
        changed(valueChanged);
    }
}

void UIntValue::setMax(int newMax) {
    if (newMax == max) return;
    max = newMax;
    if (newMax < value) {
        setValue(newMax);
    } else {
        changed(valueChanged);
    }
}

void UIntValue::setNormalized(float fraction) {
    const double span = static_cast<double>(max) - static_cast<double>(min);
    setValue(UNumberText::truncateToInt(min + std::trunc(span * fraction + 0.5)));
}

void UIntValue::toString(CmText& out) const {
    out.assign(std::to_string(value).c_str());
}

// Computed in double, so that "1e10" or "100000*" clamp instead of overflowing.
void UIntValue::fromString(const char* text) {
    const double result = UNumberText::applyTyped(value, text, true);
    userSetValue(UNumberText::truncateToInt(std::trunc(result)));
}
