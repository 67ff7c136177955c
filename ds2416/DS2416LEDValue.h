#pragma once

// The mode of one of a DS2416 board's two LEDs.

#include "gui/values/UIntValue.h"

class DS2416LEDValue : public UIntValue {
    TARVEX_CLASS(DS2416LEDValue)

    DS2416LEDValue() : UIntValue(1, 8) { }
    DS2416LEDValue(const DS2416LEDValue& other) = default;

    CmObject* clone() const override { return new DS2416LEDValue(*this); }
    void toString(CmText& out) const override;
};
