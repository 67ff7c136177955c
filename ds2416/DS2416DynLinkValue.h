#pragma once

// Whether a DS2416 pair shares its dynamics, shown as 0 or 1.

#include "gui/values/UIntValue.h"

class DS2416DynLinkValue : public UIntValue {
    TARVEX_CLASS(DS2416DynLinkValue)

    DS2416DynLinkValue() : UIntValue(0, 1) { }
    DS2416DynLinkValue(const DS2416DynLinkValue& other) = default;

    CmObject* clone() const override { return new DS2416DynLinkValue(*this); }
};
