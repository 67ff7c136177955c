#pragma once

// An output port pair, shown by the pair's name.

#include "gui/values/UIntValue.h"

class ZSPMasterBusValue : public UIntValue {
    TARVEX_CLASS(ZSPMasterBusValue)

    static constexpr int initialMax { 5 };

    ZSPMasterBusValue() : UIntValue(0, initialMax) { }
    ZSPMasterBusValue(const ZSPMasterBusValue& other) = default;

    CmObject* clone() const override { return new ZSPMasterBusValue(*this); }
    void toString(CmText& out) const override;
};
