#pragma once

// The integer value behind a progress bar: every change lets the progress
// pump keep the program alive.

#include "collect/UProgressValue.h"
#include "gui/values/UIntValue.h"

class UProgressIntValue : public UIntValue, public UProgressValue {
    TARVEX_CLASS(UProgressIntValue)

    UProgressIntValue() = default;
    UProgressIntValue(int min, int max) : UIntValue(min, max) { }
    UProgressIntValue(const UProgressIntValue& other) : UIntValue(other) { }

    CmObject* clone() const override { return new UProgressIntValue(*this); }
    // UIntValue's, then the pump.
    void setValue(int newValue) override;
    int getValue() const override { return UIntValue::getValue(); }
    void setMin(int newMin) override { UIntValue::setMin(newMin); }
    void setMax(int newMax) override { UIntValue::setMax(newMax); }
};
