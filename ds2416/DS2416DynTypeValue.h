#pragma once

// The dynamics type of a DS2416 channel (compressor, gate, ...).

#include "gui/values/UIntValue.h"

class DS2416DynTypeValue : public UIntValue {
    TARVEX_CLASS(DS2416DynTypeValue)

    DS2416DynTypeValue() : UIntValue(0, 5) { }
    DS2416DynTypeValue(const DS2416DynTypeValue& other) = default;

    CmObject* clone() const override { return new DS2416DynTypeValue(*this); }
    void toString(CmText& out) const override;
};
