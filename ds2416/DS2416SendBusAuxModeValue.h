#pragma once

// Whether a DS2416 send or bus pair takes the signal post (1) or pre (2) fader.

#include "gui/values/UIntValue.h"

class DS2416SendBusAuxModeValue : public UIntValue {
    TARVEX_CLASS(DS2416SendBusAuxModeValue)

    DS2416SendBusAuxModeValue() : UIntValue(1, 2) { }
    DS2416SendBusAuxModeValue(const DS2416SendBusAuxModeValue& other) = default;

    CmObject* clone() const override { return new DS2416SendBusAuxModeValue(*this); }
    void toString(CmText& out) const override;
};
