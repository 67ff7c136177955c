#pragma once

// A meter level 0..32767, shown as the dB text of its upper seven bits.

#include "gui/values/UIntValue.h"

class ZSPMeterValue : public UIntValue {
    TARVEX_CLASS(ZSPMeterValue)

    ZSPMeterValue() : UIntValue(0, 32767) { }
    ZSPMeterValue(const ZSPMeterValue& other) = default;

    CmObject* clone() const override { return new ZSPMeterValue(*this); }
    void toString(CmText& out) const override;
};
