#pragma once

// An integer value whose steps run the other way: a field of row numbers
// steps up to the row above, which has the smaller number.

#include "gui/values/UIntValue.h"

class UInverseIntValue : public UIntValue {
    TARVEX_CLASS(UInverseIntValue)

    UInverseIntValue() = default;
    UInverseIntValue(int min, int max) : UIntValue(min, max) { }
    UInverseIntValue(const UInverseIntValue& other) = default;

    CmObject* clone() const override { return new UInverseIntValue(*this); }
    // The client hears of each, as of every user step.
    void stepDown() override { UIntValue::stepUp(); }
    void stepUp() override { UIntValue::stepDown(); }
};
