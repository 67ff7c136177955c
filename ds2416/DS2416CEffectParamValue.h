#pragma once

// One of the 14 parameters of a DS2416 effect unit: its range follows the unit's
// current type and its text is the card library's display text for that type.

#include "gui/values/UIntValue.h"

class DS2416FX;

class DS2416CEffectParamValue : public UIntValue {
    TARVEX_CLASS(DS2416CEffectParamValue)

    // The range until a type sets the maximum.
    static constexpr int initialMax { 127 };

    DS2416CEffectParamValue() : UIntValue(0, initialMax) { }
    DS2416CEffectParamValue(const DS2416CEffectParamValue& other) = default;

    CmObject* clone() const override { return new DS2416CEffectParamValue(*this); }
    // The library's text for the unit's type, this parameter and the value; the plain
    // number without a unit.
    void toString(CmText& out) const override;

    // The unit clears this when it goes, since the value may outlive it.
    void setUnit(const DS2416FX* newUnit, int index) {
        unit = newUnit;
        parameterIndex = index;
    }
    int getParameterIndex() const { return parameterIndex; }

private:
    const DS2416FX* unit { nullptr };
    int parameterIndex { 0 };
};
