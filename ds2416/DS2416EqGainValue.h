#pragma once

// The gain of a DS2416 EQ band, -18.0 dB to 18.0 dB in half decibels.

#include "gui/values/UIntValue.h"

class DS2416EqGainValue : public UIntValue {
    TARVEX_CLASS(DS2416EqGainValue)

    // Display lengths up to this drop the unit.
    static constexpr int shortFormLength { 5 };

    DS2416EqGainValue() : UIntValue(-36, 36) { }
    DS2416EqGainValue(const DS2416EqGainValue& other) = default;

    CmObject* clone() const override { return new DS2416EqGainValue(*this); }
    // The half-decibel entry, then "dB".
    void toString(CmText& out) const override;
    // The full text at a length of -1 or above the short-form length, else without the unit.
    void toDisplayString(CmText& out, int maxLength) const;
    using UIntValue::toDisplayString;
};
