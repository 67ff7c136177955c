#pragma once

// A DS2416 dynamics range, -70 dB to 0 dB.

#include "gui/values/UIntValue.h"

class DS2416DynRangeValue : public UIntValue {
    TARVEX_CLASS(DS2416DynRangeValue)

    DS2416DynRangeValue() : UIntValue(0, 70) { }
    DS2416DynRangeValue(const DS2416DynRangeValue& other) = default;

    CmObject* clone() const override { return new DS2416DynRangeValue(*this); }
    void toString(CmText& out) const override;
};
