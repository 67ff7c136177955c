#pragma once

// Whether a DS2416 bus or aux send is assigned.

#include "gui/values/UValue.h"

class DS2416SendBusAuxEnableValue : public UValue {
    TARVEX_CLASS(DS2416SendBusAuxEnableValue)

    DS2416SendBusAuxEnableValue() = default;
    DS2416SendBusAuxEnableValue(const DS2416SendBusAuxEnableValue& other) = default;

    CmObject* clone() const override { return new DS2416SendBusAuxEnableValue(*this); }
};
