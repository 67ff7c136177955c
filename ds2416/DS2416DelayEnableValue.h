#pragma once

// An on/off switch of a DS2416 input: its delay, or its stereo link.

#include "gui/values/UValue.h"

class DS2416DelayEnableValue : public UValue {
    TARVEX_CLASS(DS2416DelayEnableValue)

    DS2416DelayEnableValue() = default;
    DS2416DelayEnableValue(const DS2416DelayEnableValue& other) = default;

    CmObject* clone() const override { return new DS2416DelayEnableValue(*this); }
};
