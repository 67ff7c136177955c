#pragma once

// The pan mode of a DS2416 channel: centre or left/right.

#include "gui/values/UValue.h"

class DS2416PanModeValue : public UValue {
    TARVEX_CLASS(DS2416PanModeValue)

    DS2416PanModeValue() = default;
    DS2416PanModeValue(const DS2416PanModeValue& other) = default;

    CmObject* clone() const override { return new DS2416PanModeValue(*this); }
    void toString(CmText& out) const override;
};
