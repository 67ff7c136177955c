#pragma once

// Which side of a pair feeds a DS2416 channel's dynamics.

#include "gui/values/UIntValue.h"

class DS2416DynInputValue : public UIntValue {
    TARVEX_CLASS(DS2416DynInputValue)

    DS2416DynInputValue() : UIntValue(0, 2) { }
    DS2416DynInputValue(const DS2416DynInputValue& other) = default;

    CmObject* clone() const override { return new DS2416DynInputValue(*this); }
    void toString(CmText& out) const override;
};
