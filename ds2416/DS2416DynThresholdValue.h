#pragma once

// A DS2416 dynamics threshold, -54 dB to 0 dB.

#include "gui/values/UIntValue.h"

class DS2416DynThresholdValue : public UIntValue {
    TARVEX_CLASS(DS2416DynThresholdValue)

    DS2416DynThresholdValue() : UIntValue(0, 54) { }
    DS2416DynThresholdValue(const DS2416DynThresholdValue& other) = default;

    CmObject* clone() const override { return new DS2416DynThresholdValue(*this); }
    void toString(CmText& out) const override;
};
