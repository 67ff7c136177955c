#pragma once

// The level of a DS2416 bus or aux send.

#include "gui/values/UIntValue.h"

class DS2416SendBusAuxLevelValue : public UIntValue {
    TARVEX_CLASS(DS2416SendBusAuxLevelValue)

    DS2416SendBusAuxLevelValue() : UIntValue(0, 127) { }
    DS2416SendBusAuxLevelValue(const DS2416SendBusAuxLevelValue& other) = default;

    CmObject* clone() const override { return new DS2416SendBusAuxLevelValue(*this); }
    void toString(CmText& out) const override;
};
