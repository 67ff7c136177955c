#pragma once

// A DS2416 dynamics width, 1 dB to 90 dB.

#include "gui/values/UIntValue.h"

class DS2416DynWidthValue : public UIntValue {
    TARVEX_CLASS(DS2416DynWidthValue)

    DS2416DynWidthValue() : UIntValue(1, 90) { }
    DS2416DynWidthValue(const DS2416DynWidthValue& other) = default;

    CmObject* clone() const override { return new DS2416DynWidthValue(*this); }
    void toString(CmText& out) const override;
};
