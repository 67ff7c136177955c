#pragma once

// The input attenuation of a DS2416 channel, -96 dB to 12 dB.

#include "gui/values/UIntValue.h"

class DS2416AttentuateValue : public UIntValue {
    TARVEX_CLASS(DS2416AttentuateValue)

    DS2416AttentuateValue() : UIntValue(0, 108) { }
    DS2416AttentuateValue(const DS2416AttentuateValue& other) = default;

    CmObject* clone() const override { return new DS2416AttentuateValue(*this); }
    void toString(CmText& out) const override;
};
