#pragma once

// The format of a DS2416 board's digital output: consumer or professional.

#include "gui/values/UIntValue.h"

class DS2416DigitalOutFormatValue : public UIntValue {
    TARVEX_CLASS(DS2416DigitalOutFormatValue)

    DS2416DigitalOutFormatValue() : UIntValue(0, 1) { }
    DS2416DigitalOutFormatValue(const DS2416DigitalOutFormatValue& other) = default;

    CmObject* clone() const override { return new DS2416DigitalOutFormatValue(*this); }
    void toString(CmText& out) const override;
};
