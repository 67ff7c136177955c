#pragma once

// Whether a DS2416 input feeds the stereo mix.

#include "gui/values/UValue.h"

class DS2416SendStereoValue : public UValue {
    TARVEX_CLASS(DS2416SendStereoValue)

    DS2416SendStereoValue() = default;
    DS2416SendStereoValue(const DS2416SendStereoValue& other) = default;

    CmObject* clone() const override { return new DS2416SendStereoValue(*this); }
};
