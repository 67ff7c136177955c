#include "collect/UProgressTarget.h"

#include "collect/UProgressValue.h"

void UProgressTarget::setMin(int minimum) {
    if (value) value->setMin(minimum);
}

void UProgressTarget::setMax(int maximum) {
    if (value) value->setMax(maximum);
}

void UProgressTarget::setValue(int position) {
    if (value) value->setValue(position);
}

int UProgressTarget::getValue() const {
    return value ? value->getValue() : 0;
}
