#pragma once

// An on/off meter setting of the DS2416 card (signal point, speed, peak hold).

#include "gui/values/UValue.h"

class DS2416MeterModeValue : public UValue {
    TARVEX_CLASS(DS2416MeterModeValue)

    DS2416MeterModeValue() = default;
    DS2416MeterModeValue(const DS2416MeterModeValue& other) = default;

    CmObject* clone() const override { return new DS2416MeterModeValue(*this); }
};
