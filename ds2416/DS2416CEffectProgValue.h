#pragma once

// The effect type of a DS2416 effect unit, shown by its name.

#include "gui/values/UIntValue.h"

class DS2416CEffectProgValue : public UIntValue {
    TARVEX_CLASS(DS2416CEffectProgValue)

    DS2416CEffectProgValue();
    DS2416CEffectProgValue(const DS2416CEffectProgValue& other) = default;

    CmObject* clone() const override { return new DS2416CEffectProgValue(*this); }
    void toString(CmText& out) const override;
};
