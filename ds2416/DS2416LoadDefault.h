#pragma once

// The momentary button that reloads an effect unit's default parameters; it shows no text.

#include "gui/values/UIntValue.h"

class DS2416LoadDefault : public UIntValue {
    TARVEX_CLASS(DS2416LoadDefault)

    DS2416LoadDefault() : UIntValue(0, 1) { }
    DS2416LoadDefault(const DS2416LoadDefault& other) = default;

    CmObject* clone() const override { return new DS2416LoadDefault(*this); }
    void toString(CmText& out) const override;
};
