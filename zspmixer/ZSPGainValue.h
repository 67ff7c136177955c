#pragma once

// The gain of an EQ band, 0..32766 for -24..+24 dB (16383 is 0 dB), shown in tenths of a dB.

#include "gui/values/UIntValue.h"

class ZSPGainValue : public UIntValue {
    TARVEX_CLASS(ZSPGainValue)

    static constexpr int maxPosition { 32766 };
    // About a tenth of a dB.
    static constexpr int step { 68 };

    ZSPGainValue() : ZSPGainValue(nullptr) { }
    explicit ZSPGainValue(CmObject* owner) : UIntValue(0, maxPosition), owner(owner) { }
    ZSPGainValue(const ZSPGainValue& other) = default;

    CmObject* clone() const override { return new ZSPGainValue(*this); }
    void stepDown() override { userSetValue(getValue() - step); }
    void stepUp() override { userSetValue(getValue() + step); }
    // "-24.0" to "24.0".
    void toString(CmText& out) const override;
    // A level in dB.
    void fromString(const char* text) override;
    CmObject* getOwner() const { return owner; }

private:
    // Not retained: the channel that made the value.
    CmObject* owner { nullptr };
};
