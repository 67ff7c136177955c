#pragma once

// Whether a DS2416 channel's dynamics run, shown as 0 or 1.

#include "gui/values/UIntValue.h"

class DS2416DynOnValue : public UIntValue {
    TARVEX_CLASS(DS2416DynOnValue)

    DS2416DynOnValue() : UIntValue(0, 1) { }
    DS2416DynOnValue(const DS2416DynOnValue& other) = default;

    CmObject* clone() const override { return new DS2416DynOnValue(*this); }
};
