#pragma once

// A DS2416 dynamics knee.

#include "gui/values/UIntValue.h"

class DS2416DynKneeValue : public UIntValue {
    TARVEX_CLASS(DS2416DynKneeValue)

    DS2416DynKneeValue() : UIntValue(0, 5) { }
    DS2416DynKneeValue(const DS2416DynKneeValue& other) = default;

    CmObject* clone() const override { return new DS2416DynKneeValue(*this); }
    void toString(CmText& out) const override;
};
