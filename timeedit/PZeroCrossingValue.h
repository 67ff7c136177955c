#pragma once

// The "Snap to Zero Crossing" switch. Every change also sets the program-wide
// flag that snapping asks and from which a new value takes its state; the
// program keeps one such value for the run, which tool-bar buttons and menus show.

#include "gui/values/UValue.h"

class PZeroCrossingValue : public UValue {
    TARVEX_CLASS(PZeroCrossingValue)

    // Starts in the program-wide flag's state.
    PZeroCrossingValue();
    PZeroCrossingValue(const PZeroCrossingValue& other) = default;

    CmObject* clone() const override { return new PZeroCrossingValue(*this); }
    void setValue(int value) override;

    // The program-wide flag.
    static bool isFlagOn() { return flagOn; }
    // Through the program's value when there is one, so that what shows it follows.
    static void setFlag(bool on);

    // The program's value; null until one is installed.
    static PZeroCrossingValue* getProgramValue() { return programValue; }
    // Retains the new one and releases the former; null drops it.
    static void setProgramValue(PZeroCrossingValue* value);

private:
    static inline bool flagOn { false };
    static inline PZeroCrossingValue* programValue { nullptr };
};
