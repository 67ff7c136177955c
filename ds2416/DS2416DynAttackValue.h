#pragma once

// A DS2416 dynamics attack, 0 ms to 120 ms.

#include "gui/values/UIntValue.h"

class DS2416DynAttackValue : public UIntValue {
    TARVEX_CLASS(DS2416DynAttackValue)

    DS2416DynAttackValue() : UIntValue(0, 120) { }
    DS2416DynAttackValue(const DS2416DynAttackValue& other) = default;

    CmObject* clone() const override { return new DS2416DynAttackValue(*this); }
    void toString(CmText& out) const override;
};
