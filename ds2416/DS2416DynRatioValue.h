#pragma once

// A DS2416 dynamics ratio.

#include "gui/values/UIntValue.h"

class DS2416DynRatioValue : public UIntValue {
    TARVEX_CLASS(DS2416DynRatioValue)

    DS2416DynRatioValue() : UIntValue(0, 15) { }
    DS2416DynRatioValue(const DS2416DynRatioValue& other) = default;

    CmObject* clone() const override { return new DS2416DynRatioValue(*this); }
    void toString(CmText& out) const override;
};
