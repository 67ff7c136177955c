#pragma once

// The list position of the engine mixer's selected channel, shown as that channel's name.

#include "gui/values/UIntValue.h"

class ZSPMixerDevice;

class ZSPChannelValue : public UIntValue {
    TARVEX_CLASS(ZSPChannelValue)

    ZSPChannelValue() : ZSPChannelValue(nullptr) { }
    explicit ZSPChannelValue(ZSPMixerDevice* mixer) : UIntValue(0, 1), mixer(mixer) { }
    ZSPChannelValue(const ZSPChannelValue& other) = default;

    CmObject* clone() const override { return new ZSPChannelValue(*this); }
    // The mixer's channel count - 1, or 0 without channels.
    int getMax() const override;
    void toString(CmText& out) const override;

private:
    // Not retained: the mixer owns the value.
    ZSPMixerDevice* mixer { nullptr };
};
