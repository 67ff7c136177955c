#include "gui/UIntValue.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(UIntValue, UValue, 0)

UIntValue::UIntValue(int minimum, int maximum) : value(minimum), minimum(minimum), maximum(maximum) {
    setKind(kindNumeric);
}

void UIntValue::setValue(int newValue) {
    newValue = constrain(newValue);
    if (newValue == value) return;
    value = newValue;
    changed(valueChanged);
}

void UIntValue::setMin(int newMinimum) {
    if (newMinimum == minimum) return;
    minimum = newMinimum;
    if (maximum < newMinimum) maximum = newMinimum;
    if (value < newMinimum) {
        setValue(newMinimum);
    } else {
        changed(valueChanged);
    }
}

void UIntValue::setMax(int newMaximum) {
    if (newMaximum == maximum) return;
    maximum = newMaximum;
    if (newMaximum < value) {
        setValue(newMaximum);
    } else {
        changed(valueChanged);
    }
}
