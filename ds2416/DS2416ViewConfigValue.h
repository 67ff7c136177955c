#pragma once

// The strip kind a section of a DS2416 mixer column shows; the channel sets its range.

#include "gui/values/UIntValue.h"

class DS2416ViewConfigValue : public UIntValue {
    TARVEX_CLASS(DS2416ViewConfigValue)

    DS2416ViewConfigValue() : UIntValue(0, 0) { }
    DS2416ViewConfigValue(const DS2416ViewConfigValue& other) = default;

    CmObject* clone() const override { return new DS2416ViewConfigValue(*this); }
    void toString(CmText& out) const override;
};
