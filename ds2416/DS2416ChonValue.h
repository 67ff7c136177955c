#pragma once

// The channel-on switch of a DS2416 channel.

#include "gui/values/UValue.h"

class DS2416ChonValue : public UValue {
    TARVEX_CLASS(DS2416ChonValue)

    DS2416ChonValue() = default;
    DS2416ChonValue(const DS2416ChonValue& other) = default;

    CmObject* clone() const override { return new DS2416ChonValue(*this); }
};
