#pragma once

// A DS2416 dynamics decay or release time; the text follows the card's sample rate.

#include "gui/values/UIntValue.h"

class DS2416DynDecayReleaseValue : public UIntValue {
    TARVEX_CLASS(DS2416DynDecayReleaseValue)

    DS2416DynDecayReleaseValue() : UIntValue(0, 159) { }
    DS2416DynDecayReleaseValue(const DS2416DynDecayReleaseValue& other) = default;

    CmObject* clone() const override { return new DS2416DynDecayReleaseValue(*this); }
    void toString(CmText& out) const override;
};
