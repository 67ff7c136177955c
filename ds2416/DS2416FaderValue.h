#pragma once

// The fader of a DS2416 channel (codes 0..127), shown in dB from the table of the
// channel's fader mode: mode 0 ends at +10 dB, mode 1 at 0 dB.

#include "gui/values/UIntValue.h"

class DS2416FaderValue : public UIntValue {
    TARVEX_CLASS(DS2416FaderValue)

    // Display lengths up to this drop the unit.
    static constexpr int shortFormLength { 6 };

    DS2416FaderValue() : UIntValue(0, 127) { }
    DS2416FaderValue(const DS2416FaderValue& other) = default;

    CmObject* clone() const override { return new DS2416FaderValue(*this); }
    // The table entry and "dB"; code 0 "-Inf" alone.
    void toString(CmText& out) const override;
    // The full text at a length of -1 or above 6, else the bare table entry.
    void toDisplayString(CmText& out, int maxLength) const;
    using UIntValue::toDisplayString;

    // Written by the owning channel whenever the card's fader mode changes.
    void setMode(int newMode) { mode = newMode; }
    int getMode() const { return mode; }

private:
    std::int32_t mode { 0 };
};
