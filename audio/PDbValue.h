#pragma once

// A level shown and edited in decibels while its owner stores a linear gain.

#include "gui/values/UFloatValue.h"

class PDbValue : public UFloatValue {
    TARVEX_CLASS(PDbValue)

    static constexpr float factoryMinimum { -47.0f };
    static constexpr float factoryMaximum { 0.0f };
    static constexpr int dbDecimals { 2 };

    // The factory's range.
    PDbValue() : PDbValue(factoryMinimum, factoryMaximum) { }
    // The value starts at the minimum; the minimum lies below the maximum.
    PDbValue(float minimum, float maximum);
    PDbValue(const PDbValue& other) = default;

    CmObject* clone() const override { return new PDbValue(*this); }

    float getGain() const;
    // A gain of 0 or below gives the minimum; dependents hear of a change.
    void setGain(float gain);
    // As setGain, and the client hears of it as of a user edit.
    void userSetGain(float gain);

    // Unlike the plain float value, notifies only when the value changed.
    void setNormalized(float fraction) override;
};
