#pragma once

// The state of one clock source button: 0 off, the source's number on. Its client is the
// clock view, which hears the button by the source's number as tag.

#include "gui/values/UIntValue.h"

class DS2416ClockSelectionValue : public UIntValue {
    TARVEX_CLASS(DS2416ClockSelectionValue)

    DS2416ClockSelectionValue() = default;
    // Range 0..source, tag source.
    DS2416ClockSelectionValue(int source, CmObject* clockView);
    DS2416ClockSelectionValue(const DS2416ClockSelectionValue& other) = default;

    CmObject* clone() const override { return new DS2416ClockSelectionValue(*this); }
};
