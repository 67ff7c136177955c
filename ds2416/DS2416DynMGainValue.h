#pragma once

// A DS2416 dynamics make-up gain, -18.0 dB to 0.0 dB in half decibels.

#include "gui/values/UIntValue.h"

class DS2416DynMGainValue : public UIntValue {
    TARVEX_CLASS(DS2416DynMGainValue)

    DS2416DynMGainValue() : UIntValue(0, 36) { }
    DS2416DynMGainValue(const DS2416DynMGainValue& other) = default;

    CmObject* clone() const override { return new DS2416DynMGainValue(*this); }
    void toString(CmText& out) const override;
};
