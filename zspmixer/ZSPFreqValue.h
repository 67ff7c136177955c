#pragma once

// An EQ frequency 20..20000 Hz kept as a position on a cubic scale, so that controls
// give the low frequencies more room; while the program-wide linear switch is on the
// position is the frequency itself.

#include "gui/values/UFloatValue.h"

class ZSPFreqValue : public UFloatValue {
    TARVEX_CLASS(ZSPFreqValue)

    static constexpr float lowest { 20.0f };
    static constexpr float highest { 20000.0f };
    // Sent with update to the client after setFrequency.
    static constexpr FChangeMessage frequencySet { 1 };

    ZSPFreqValue() : UFloatValue(lowest, highest) { }
    ZSPFreqValue(const ZSPFreqValue& other) = default;

    CmObject* clone() const override { return new ZSPFreqValue(*this); }
    // By one Hz.
    void stepDown() override;
    void stepUp() override;
    // "%d Hz".
    void toString(CmText& out) const override;
    // A frequency, or with a trailing *, +, - or / a number applied to the current one.
    void fromString(const char* text) override;

    float getFrequency() const;
    // Stores the position of the frequency and tells the client.
    void setFrequency(float hertz);
    float frequencyToPosition(float hertz) const;

    // On at program start; the first engine channel turns it off.
    static void setLinear(bool on);
    static bool isLinear();
};
