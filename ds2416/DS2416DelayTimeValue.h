#pragma once

// The delay of a DS2416 input in samples, shown as its number.

#include "gui/values/UIntValue.h"

class DS2416DelayTimeValue : public UIntValue {
    TARVEX_CLASS(DS2416DelayTimeValue)

    DS2416DelayTimeValue() : UIntValue(0, 2600) { }
    DS2416DelayTimeValue(const DS2416DelayTimeValue& other) = default;

    CmObject* clone() const override { return new DS2416DelayTimeValue(*this); }
};
