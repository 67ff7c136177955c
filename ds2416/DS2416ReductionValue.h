#pragma once

// The gain reduction a DS2416 channel's dynamics report, shown as its number.

#include "gui/values/UIntValue.h"

class DS2416ReductionValue : public UIntValue {
    TARVEX_CLASS(DS2416ReductionValue)

    DS2416ReductionValue() : UIntValue(0, 11) { }
    DS2416ReductionValue(const DS2416ReductionValue& other) = default;

    CmObject* clone() const override { return new DS2416ReductionValue(*this); }
};
