#pragma once

// A DS2416 dynamics hold time; the text follows the card's sample rate.

#include "gui/values/UIntValue.h"

class DS2416DynHoldValue : public UIntValue {
    TARVEX_CLASS(DS2416DynHoldValue)

    DS2416DynHoldValue() : UIntValue(0, 215) { }
    DS2416DynHoldValue(const DS2416DynHoldValue& other) = default;

    CmObject* clone() const override { return new DS2416DynHoldValue(*this); }
    void toString(CmText& out) const override;
};
