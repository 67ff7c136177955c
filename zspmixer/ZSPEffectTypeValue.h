#pragma once

// The plug-in chosen for an insert, send or instrument slot: 0 for none, else the found
// plug-in's index + 1, shown by the plug-in's name.

#include "gui/values/UIntValue.h"

class ZSPEffectTypeValue : public UIntValue {
    TARVEX_CLASS(ZSPEffectTypeValue)

    static constexpr int initialMax { 5 };

    ZSPEffectTypeValue() : UIntValue(0, initialMax) { }
    ZSPEffectTypeValue(const ZSPEffectTypeValue& other) = default;

    CmObject* clone() const override { return new ZSPEffectTypeValue(*this); }
    // "No Effect" ("No ZSP Instrument" in an instrument slot) for 0.
    void toString(CmText& out) const override;
    // The value belongs to an instrument slot.
    void setInstrumentSlot(bool on) { instrumentSlot = on; }

private:
    bool instrumentSlot { false };
};
