#pragma once

// A bank number, -1 (shown "Off") or 0..16383.

#include "gui/values/UIntValue.h"

class PBankValue : public UIntValue {
    TARVEX_CLASS(PBankValue)

    static constexpr int off { -1 };
    static constexpr int highestBank { 16383 };

    PBankValue() : PBankValue(0) { }
    explicit PBankValue(int bank);
    PBankValue(const PBankValue& other) = default;

    CmObject* clone() const override { return new PBankValue(*this); }

    // "Off" for -1, else the number.
    void toString(CmText& out) const override;
    // A text not starting with a digit stores "Off" without notification;
    // otherwise the integer value's text conversion.
    void fromString(const char* text) override;
};
