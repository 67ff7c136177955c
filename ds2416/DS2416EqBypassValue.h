#pragma once

// The bypass switch of a DS2416 EQ band.

#include "gui/values/UValue.h"

class DS2416EqBypassValue : public UValue {
    TARVEX_CLASS(DS2416EqBypassValue)

    DS2416EqBypassValue() = default;
    DS2416EqBypassValue(const DS2416EqBypassValue& other) = default;

    CmObject* clone() const override { return new DS2416EqBypassValue(*this); }
};
