#pragma once

// The maximum number of undo steps as the user edits it: 1..100000, where
// the maximum stands for no limit and reads "oo"; any text that does not
// start with a digit asks for no limit.

#include "gui/values/UIntValue.h"

class GMaxUndoValue : public UIntValue {
    TARVEX_CLASS(GMaxUndoValue)

    static constexpr int lowest { 1 };
    static constexpr int unlimited { 100000 };
    static constexpr const char* unlimitedText { "oo" };

    GMaxUndoValue() : UIntValue(lowest, unlimited) { }
    GMaxUndoValue(const GMaxUndoValue& other) = default;

    CmObject* clone() const override { return new GMaxUndoValue(*this); }
    void toString(CmText& out) const override;
    void fromString(const char* text) override;
};
