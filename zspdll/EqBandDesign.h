#pragma once

// The second-order designs of an equaliser band: peak, shelves, high- and
// low-pass, from the band's kind, frequency, gain and width at a sample rate.
// The mixer's EQ curve draws their response (MEqBandFilter), so a band is
// designed in this one place.

namespace zsp {

enum class EqBandKind { Resonator = 0, Peak = 1, HighShelf = 2, LowShelf = 3, HighPass = 4, LowPass = 5 };

struct EqBandSettings {
    EqBandKind kind { EqBandKind::Peak };
    double sampleRate { 44100.0 };
    double frequency { 1000.0 };  // Hz
    double gainDb { 0.0 };
    double width { 0.5 };  // the width control, 0..1
    // The peak's width is width * widthScale, at least minimumWidth.
    double minimumWidth { 0.33 };
    double widthScale { 36.0 };
    // The gain range; the high- and low-pass read the gain inside it as their slope.
    double minimumGainDb { -24.0 };
    double maximumGainDb { 24.0 };
};

// The transfer function (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2).
struct BiquadCoefficients {
    double b[3] { 1.0, 0.0, 0.0 };
    double a[3] { 1.0, 0.0, 0.0 };
};

// Peak and shelves come normalised (a0 = 1); the high- and low-pass keep their
// a0. The resonator, a gain too small to hear for its kind, a sample rate or
// frequency that is not positive, and any design that does not come out finite
// give the flat filter.
BiquadCoefficients designEqBand(const EqBandSettings& band);

}  // namespace zsp
