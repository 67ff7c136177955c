#pragma once

// The key-in source of a DS2416 channel's dynamics.

#include "gui/values/UIntValue.h"

class DS2416DynKeyInValue : public UIntValue {
    TARVEX_CLASS(DS2416DynKeyInValue)

    DS2416DynKeyInValue() : UIntValue(0, 5) { }
    DS2416DynKeyInValue(const DS2416DynKeyInValue& other) = default;

    CmObject* clone() const override { return new DS2416DynKeyInValue(*this); }
    void toString(CmText& out) const override;
};
