#pragma once

// The vari-speed setting of a DS2416 board's clock, in the card's steps.

#include "gui/values/UIntValue.h"

class DS2416VariSpeedValue : public UIntValue {
    TARVEX_CLASS(DS2416VariSpeedValue)

    DS2416VariSpeedValue() : UIntValue(-131, 116) { }
    DS2416VariSpeedValue(const DS2416VariSpeedValue& other) = default;

    CmObject* clone() const override { return new DS2416VariSpeedValue(*this); }
};
