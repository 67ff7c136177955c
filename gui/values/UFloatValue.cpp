#include "gui/values/UFloatValue.h"

#include "collect/CmText.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "gui/values/UNumberText.h"
#include "gui/values/URationalValue.h"

#include <algorithm>
#include <cstdint>
#include <string>

TARVEX_DEFINE_CLASS(UFloatValue, UValue, 0)

UFloatValue::UFloatValue(float min, float max) : value(min), min(min), max(max) {
    setKind(kindNumeric);
}

bool UFloatValue::readFrom(FArchive* archive) {
    float stored = 0.0f;
    if (!archive->getStream()->readFloat(stored)) return false;
    userSetFloat(stored);
    return true;
}

bool UFloatValue::writeTo(FArchive* archive) const {
    return archive->getStream()->writeFloat(value);
}

int UFloatValue::getValue() const {
    return UNumberText::truncateToInt(value);
}

int UFloatValue::getMin() const {
    return UNumberText::truncateToInt(min);
}

int UFloatValue::getMax() const {
    return UNumberText::truncateToInt(max);
}

float UFloatValue::getNormalized() const {
    return max == min ? 0.0f : (value - min) / (max - min);
}

// A fraction outside 0..1 would leave the value outside its range.
void UFloatValue::setNormalized(float fraction) {
    value = constrainFloat(
        UNumberText::clampToFloat(static_cast<double>(min) + (static_cast<double>(max) - min) * fraction));
    changed(valueChanged);
}

void UFloatValue::assignFrom(UValue* other) {
    if (other == nullptr) return;
    if (other->isKindOf("UFloatValue")) {
        userSetFloat(static_cast<UFloatValue*>(other)->getFloat());
    } else if (other->isKindOf("URationalValue")) {
        userSetFloat(static_cast<float>(static_cast<URationalValue*>(other)->getValue()));
    } else {
        UValue::assignFrom(other);
    }
}

void UFloatValue::toString(CmText& out) const {
    if (decimals > 0) {
        out.assign(UNumberText::fixed(value, decimals).c_str());
        return;
    }
    std::string text = UNumberText::fixed(value, shortenedDecimals);
    const std::size_t point = text.find('.');
    if (point != std::string::npos && point + 2 < text.size() && text[point + 2] == '0') {
        text.erase(point + 2);
        if (text[point + 1] == '0') text.erase(point);
    }
    out.assign(text.c_str());
}

void UFloatValue::fromString(const char* text) {
    userSetFloat(UNumberText::clampToFloat(UNumberText::applyTyped(value, text, false)));
}

void UFloatValue::setFloat(float newValue) {
    newValue = constrainFloat(newValue);
    if (newValue == value) return;
    value = newValue;
    changed(valueChanged);
}

void UFloatValue::setMinFloat(float newMin) {
    if (newMin == min) return;
    min = newMin;
    if (max < newMin) max = newMin;
    if (value < newMin) {
        setFloat(newMin);
    } else {
        changed(valueChanged);
    }
}

void UFloatValue::setMaxFloat(float newMax) {
    if (newMax == max) return;
    max = newMax;
    if (newMax < value) {
        setFloat(newMax);
    } else {
        changed(valueChanged);
    }
}

// NaN (a damaged stored value, a failed calculation) has no place in a range.
float UFloatValue::constrainFloat(float number) const {
    if (number != number) return min;
    if (number < min) number = min;
    if (number > max) number = max;
    return number;
}

void UFloatValue::userSetFloat(float newValue) {
    setFloat(newValue);
    tellClient();
}

void UFloatValue::setDecimals(int count) {
    decimals = std::clamp(count, 0, maxDecimals);
}
