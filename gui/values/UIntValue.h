#pragma once

// An integer value within a minimum and a maximum.

#include "gui/values/UValue.h"

class UIntValue : public UValue {
    TARVEX_CLASS(UIntValue)

    // The factory's range.
    UIntValue() : UIntValue(0, 1) { }
    // The value starts at the minimum.
    UIntValue(int min, int max);
    UIntValue(const UIntValue& other) = default;

    CmObject* clone() const override { return new UIntValue(*this); }

    // Constrained to the range; notifies when it changed.
    void setValue(int newValue) override;
    int getValue() const override { return value; }
    int getMin() const override { return min; }
    // A minimum above the maximum pulls the maximum up; a value below it moves up.
    void setMin(int newMin) override;
    int getMax() const override { return max; }
    // The minimum stays; a value above the new maximum moves down.
    void setMax(int newMax) override;
    // Rounded to the nearest step.
    void setNormalized(float fraction) override;
    void toString(CmText& out) const override;
    // A number, or with a trailing *, +, - or / that number applied to the
    // value; the result is clamped to the range and the client is told.
    void fromString(const char* text) override;

protected:
    // Stores without range check or notification, for kinds that keep a
    // value the range does not hold (a list's -1) or notify themselves.
    void storeValue(int newValue) { value = newValue; }

private:
    int value { 0 };
    int min { 0 };
    int max { 1 };
};
