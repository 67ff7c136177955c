#pragma once

// One band of a channel's equaliser: a biquad filter whose type, frequency, gain and
// quality come from the engine's 0..32767 parameter values; EqLanes filters with its
// coefficients (see SampleKernels::BiquadLanes).

namespace zsp {

class EqBand {
public:
    enum Type { Peak = 1, HighShelf = 2, LowShelf = 3, LowCut = 4, HighCut = 5 };

    void setTypeValue(int value);  // 0..32767 over the types 0..5 (0 is read as 1)
    void setGainValue(int value);  // 0..32767, 16383 is 0 dB, +-24 dB
    void setFrequencyValue(int value);  // 0..32767 linear over 20..20000 Hz
    void setQualityValue(int value);  // 0..32767 logarithmic over 0.1..10
    void setSampleRate(double rate);
    void setEnabled(bool on) { enabled = on; }
    bool isEnabled() const { return enabled; }
    void reset() { s1 = s2 = 0.0f; }

    struct Coefficients {
        float b0 { 1 };
        float b1 { 0 };
        float b2 { 0 };
        float a1 { 0 };
        float a2 { 0 };
    };
    const Coefficients& coefficients() const { return coefficient; }

    int type { Peak };
    double gainDb { 0.0 };
    double frequency { 1000.0 };
    double quality { 0.7071 };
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
