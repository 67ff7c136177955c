#pragma once

// One band of a channel's equaliser: a biquad filter whose type, frequency, gain and
// width come from the engine's 0..32767 parameter values; EqLanes filters with its
// coefficients (see SampleKernels::BiquadLanes). The coefficients come from the
// band designs the mixer's EQ curve draws (designEqBand), given the same figures
// the curve gives them, so what is heard is what is shown.

#include "zspdll/EqBandDesign.h"

namespace zsp {

class EqBand {
public:
    enum Type { Peak = 1, HighShelf = 2, LowShelf = 3, LowCut = 4, HighCut = 5 };

    // The curve's ranges: gain +-24 dB in steps of 6 dB, width 0.33..36.
    static constexpr double gainStepDb { 6.0 };
    static constexpr double gainSteps { 8.0 };
    static constexpr double lowestWidth { 0.33 };
    static constexpr double widthScale { 36.0 };

    void setTypeValue(int value);  // 0..32767 over the types 0..5 (0 is read as 1)
    void setGainValue(int value);  // 0..32767, 16383 is 0 dB, +-24 dB
    void setFrequencyValue(int value);  // 0..32767 linear over 20..20000 Hz, at most half the rate
    void setQualityValue(int value);  // 0..32767 linear over the width 0.33..36
    void setSampleRate(double rate);
    void setEnabled(bool on) { enabled = on; }
    bool isEnabled() const { return enabled; }
    void reset() { s1 = s2 = 0.0f; }

    // Normalised (a0 = 1).
    struct Coefficients {
        float b0 { 1 };
        float b1 { 0 };
        float b2 { 0 };
        float a1 { 0 };
        float a2 { 0 };
    };
    const Coefficients& coefficients() const { return coefficient; }

    // What the curve hands its model for the same values: the gain in steps of 6 dB,
    // the width as a part of 36.
    static float gainStepsOf(int value);
    static float widthOf(int value);
    static float frequencyOf(int value);

    int type { Peak };
    float gain { 0.0f };  // steps of 6 dB
    float frequency { 1000.0f };
    float width { 0.0f };
    // The filter's state between blocks.
    float s1 { 0 };
    float s2 { 0 };

private:
    void update();

    bool enabled { false };
    double sampleRate { 48000.0 };
    Coefficients coefficient;
};

}  // namespace zsp
