#include "gui/values/UIntValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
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
    setValue(min + static_cast<int>(std::trunc(static_cast<float>(max - min) * fraction + 0.5f)));
}

void UIntValue::toString(CmText& out) const {
    out.assign(std::to_string(value).c_str());
}

void UIntValue::fromString(const char* text) {
    std::string typed = text ? text : "";
    const char operation = typed.empty() ? '\0' : typed.back();
    if (const std::size_t comma = typed.find(','); comma != std::string::npos) typed[comma] = '.';
    const float number = std::strtof(typed.c_str(), nullptr);
    const int current = value;
    int result;
    switch (operation) {
    case '*': result = static_cast<int>(static_cast<float>(current) * number); break;
    case '+': result = current + static_cast<int>(number); break;
    case '-': result = current - static_cast<int>(number); break;
    case '/': result = number == 0.0f ? current : static_cast<int>(static_cast<float>(current) / number); break;
    default: result = static_cast<int>(number); break;
    }
    userSetValue(result);
}
