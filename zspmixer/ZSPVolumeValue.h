#pragma once

// A fader position on the engine mixer's level curve (0 dB at 25856), shown and typed in dB.

#include "devices/PMixerGroupValue.h"

class ZSPVolumeValue : public PMixerGroupValue {
    TARVEX_CLASS(ZSPVolumeValue)

    static constexpr int maxPosition { 32767 };

    ZSPVolumeValue() : PMixerGroupValue(0, maxPosition) { }
    ZSPVolumeValue(const ZSPVolumeValue& other) = default;

    CmObject* clone() const override { return new ZSPVolumeValue(*this); }
    // "%.2f" dB, or "-oo" for silence.
    void toString(CmText& out) const override;
    // dB above 6 become 6, below -85 the -100 dB level; "-oo" is silence (position 0).
    void fromString(const char* text) override;
};
