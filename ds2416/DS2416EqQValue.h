#pragma once

// The Q of a DS2416 EQ band (codes 0..40). On the outer bands the channel widens the
// range to -1..41, where -1 and 41 pick the filter and shelving shapes: those codes show
// the band's type instead of a Q factor.

#include "gui/values/UIntValue.h"

class DS2416EqTypeValue;

class DS2416EqQValue : public UIntValue {
    TARVEX_CLASS(DS2416EqQValue)

    DS2416EqQValue() : UIntValue(0, 40) { }
    DS2416EqQValue(const DS2416EqQValue& other) = default;

    CmObject* clone() const override { return new DS2416EqQValue(*this); }
    // A Q factor for 0..40; else the type's text, empty without a type.
    void toString(CmText& out) const override;

    // The band's type value, not owned.
    void setTypeValue(DS2416EqTypeValue* value) { typeValue = value; }
    DS2416EqTypeValue* getTypeValue() const { return typeValue; }

private:
    DS2416EqTypeValue* typeValue { nullptr };
};
