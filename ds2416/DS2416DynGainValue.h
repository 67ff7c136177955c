#pragma once

// A DS2416 dynamics gain, 0.0 dB to 18.0 dB in half decibels.

#include "gui/values/UIntValue.h"

class DS2416DynGainValue : public UIntValue {
    TARVEX_CLASS(DS2416DynGainValue)

    DS2416DynGainValue() : UIntValue(0, 36) { }
    DS2416DynGainValue(const DS2416DynGainValue& other) = default;

    CmObject* clone() const override { return new DS2416DynGainValue(*this); }
    void toString(CmText& out) const override;
};
