#pragma once

// A whole number kept within a range: what push buttons and most controls show.

#include "gui/UValue.h"

class UIntValue : public UValue {
    TARVEX_CLASS(UIntValue)

    // The value starts at the minimum.
    explicit UIntValue(int minimum = 0, int maximum = 1);
    UIntValue(const UIntValue& other) = default;

    CmObject* clone() const override { return new UIntValue(*this); }

    void setValue(int newValue) override;
    int getValue() const override { return value; }
    int getMin() const override { return minimum; }
    void setMin(int newMinimum) override;
    int getMax() const override { return maximum; }
    void setMax(int newMaximum) override;

private:
    int value { 0 };
    int minimum { 0 };
    int maximum { 1 };
};
