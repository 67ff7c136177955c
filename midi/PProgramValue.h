#pragma once

// A program number, -1 (shown "Off") or 0..127 shown as 1..128.

#include "gui/values/UIntValue.h"

class PProgramValue : public UIntValue {
    TARVEX_CLASS(PProgramValue)

    static constexpr int off { -1 };
    static constexpr int highestProgram { 127 };

    PProgramValue() : PProgramValue(0) { }
    explicit PProgramValue(int program);
    PProgramValue(const PProgramValue& other) = default;

    CmObject* clone() const override { return new PProgramValue(*this); }

    // "Off" for -1, else the program plus one.
    void toString(CmText& out) const override;
    // A text not starting with a digit is "Off"; a number n is program n - 1.
    // The value is first cleared to 0 quietly, so the client always hears.
    void fromString(const char* text) override;
};
