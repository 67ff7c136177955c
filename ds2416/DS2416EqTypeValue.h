#pragma once

// The shape of a DS2416 EQ band.

#include "gui/values/UIntValue.h"

class DS2416EqTypeValue : public UIntValue {
    TARVEX_CLASS(DS2416EqTypeValue)

    DS2416EqTypeValue() : UIntValue(0, 11) { }
    DS2416EqTypeValue(const DS2416EqTypeValue& other) = default;

    CmObject* clone() const override { return new DS2416EqTypeValue(*this); }
    void toString(CmText& out) const override;
};
