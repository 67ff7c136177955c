#pragma once

// Where a send effect's output goes: 0 the master, n the n-th output port pair beyond it.

#include "gui/values/UIntValue.h"

class ZSPFxOutputBusValue : public UIntValue {
    TARVEX_CLASS(ZSPFxOutputBusValue)

    static constexpr int initialMax { 5 };

    ZSPFxOutputBusValue() : UIntValue(0, initialMax) { }
    ZSPFxOutputBusValue(const ZSPFxOutputBusValue& other) = default;

    CmObject* clone() const override { return new ZSPFxOutputBusValue(*this); }
    // The output pairs in use - 1.
    int getMax() const override;
    // "Master" for 0, else the output's name.
    void toString(CmText& out) const override;
};
