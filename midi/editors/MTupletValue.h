#pragma once

// The tuplet division of the quantize grid, 1..127; below 2 it reads "Off".

#include "gui/values/UIntValue.h"

class MTupletValue : public UIntValue {
    TARVEX_CLASS(MTupletValue)

    static constexpr int highestTuplet { 127 };
    static constexpr const char* offText { "Off" };

    MTupletValue() : UIntValue(1, highestTuplet) { }
    MTupletValue(const MTupletValue& other) = default;

    CmObject* clone() const override { return new MTupletValue(*this); }

    void toString(CmText& out) const override;
    // A text not starting with a digit sets 1 without a notification.
    void fromString(const char* text) override;
};
