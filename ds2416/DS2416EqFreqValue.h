#pragma once

// The centre or corner frequency of a DS2416 EQ band (codes 5..124), in Hz.

#include "gui/values/UIntValue.h"

class DS2416EqFreqValue : public UIntValue {
    TARVEX_CLASS(DS2416EqFreqValue)

    // Display lengths up to this drop the unit.
    static constexpr int shortFormLength { 6 };

    DS2416EqFreqValue() : UIntValue(5, 124) { }
    DS2416EqFreqValue(const DS2416EqFreqValue& other) = default;

    CmObject* clone() const override { return new DS2416EqFreqValue(*this); }
    // "1.00k" and the like, then "Hz".
    void toString(CmText& out) const override;
    // The full text at a length of -1 or above the short-form length, else without the unit.
    void toDisplayString(CmText& out, int maxLength) const;
    using UIntValue::toDisplayString;
};
