#pragma once

// An amplitude step 0..128 (gain = step / 128) shown as a decibel text, for
// the ticks of amplitude scales.

#include "gui/values/UIntValue.h"

class PDbDisplayValue : public UIntValue {
    TARVEX_CLASS(PDbDisplayValue)

    static constexpr int steps { 128 };
    static constexpr const char* startUpHookName { "PDbDisplayValue" };

    PDbDisplayValue() : UIntValue(0, steps) { }
    PDbDisplayValue(const PDbDisplayValue& other) = default;

    CmObject* clone() const override { return new PDbDisplayValue(*this); }
    void toString(CmText& out) const override;

    // The text of a step; empty outside 0..steps.
    static const char* textOf(int step);
    // Fills the text table; the start-up hook.
    static bool startUp();
};
