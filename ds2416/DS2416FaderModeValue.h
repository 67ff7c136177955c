#pragma once

// The fader mode of a DS2416 channel (0 or 1), shown as its number.

#include "gui/values/UIntValue.h"

class DS2416FaderModeValue : public UIntValue {
    TARVEX_CLASS(DS2416FaderModeValue)

    DS2416FaderModeValue() : UIntValue(0, 1) { }
    DS2416FaderModeValue(const DS2416FaderModeValue& other) = default;

    CmObject* clone() const override { return new DS2416FaderModeValue(*this); }
};
