#pragma once

// A DS2416 meter reading (0..32), shown in dB from the meter table.

#include "gui/values/UIntValue.h"

class DS2416MeterValue : public UIntValue {
    TARVEX_CLASS(DS2416MeterValue)

    DS2416MeterValue() : UIntValue(0, 32) { }
    DS2416MeterValue(const DS2416MeterValue& other) = default;

    CmObject* clone() const override { return new DS2416MeterValue(*this); }
    void toString(CmText& out) const override;
};
