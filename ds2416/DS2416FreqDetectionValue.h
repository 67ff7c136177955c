#pragma once

// The input sample rate a DS2416 board detects, as the card reports it.

#include "gui/values/UIntValue.h"

class DS2416FreqDetectionValue : public UIntValue {
    TARVEX_CLASS(DS2416FreqDetectionValue)

    DS2416FreqDetectionValue() : UIntValue(0, 65535) { }
    DS2416FreqDetectionValue(const DS2416FreqDetectionValue& other) = default;

    CmObject* clone() const override { return new DS2416FreqDetectionValue(*this); }
};
