#pragma once

// The highest linear level a channel reached, shown in dB.

#include "gui/values/UFloatValue.h"

class ZSPMeterFloatValue : public UFloatValue {
    TARVEX_CLASS(ZSPMeterFloatValue)

    // Levels below this show as silence.
    static constexpr float silenceLevel { 0.00005f };

    ZSPMeterFloatValue() : UFloatValue(0.0f, 1000.0f) { }
    ZSPMeterFloatValue(const ZSPMeterFloatValue& other) = default;

    CmObject* clone() const override { return new ZSPMeterFloatValue(*this); }
    // "%.1f" dB, or "-oo".
    void toString(CmText& out) const override;
};
