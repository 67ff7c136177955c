#include "zspdll/EqBandDesign.h"

#include "zspdll/EqBand.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zsp {

static_assert(static_cast<int>(EqBandKind::Peak) == EqBand::Peak);
static_assert(static_cast<int>(EqBandKind::HighShelf) == EqBand::HighShelf);
static_assert(static_cast<int>(EqBandKind::LowShelf) == EqBand::LowShelf);
static_assert(static_cast<int>(EqBandKind::HighPass) == EqBand::LowCut);
static_assert(static_cast<int>(EqBandKind::LowPass) == EqBand::HighCut);

namespace {

// Below these gains a peak or a shelf is left flat.
constexpr double peakFlatBelowDb = 0.8;
constexpr double shelfFlatBelowDb = 0.3;
// A peak's gain at its band edges, relative to its top.
constexpr double peakEdgeRatio = 0.95;
constexpr double lowestShelfFrequency = 50.0;
constexpr double highShelfCornerRatio = 30.0;
constexpr double lowShelfCornerRatio = 0.1;
// What a shelf aims at at the band frequency: a fixed gain for steep shelves,
// just under the full gain for gentle ones.
constexpr double steepShelfAboveDb = 3.0;
constexpr double steepShelfTarget = 1.402;
constexpr double gentleShelfRatio = 0.98;
// High- and low-pass: the band frequency's limits and the half width of the
// slope region, 7600 Hz at 44100 Hz, which the gain control widens or narrows.
constexpr double lowestPassFrequency = 50.0;
constexpr double nyquistMargin = 50.0;
constexpr double highestLowPassFrequency = 12000.0;
constexpr double passHalfWidthHz = 7600.0;
constexpr double passReferenceRate = 44100.0;
constexpr double passRateSpan = 55125.0;
constexpr double passGainSwingHz = 3000.0;

struct AnalogBiquad {
    double s2 { 0.0 };
    double s1 { 0.0 };
    double s0 { 1.0 };
};

double prewarped(double frequency, double period) {
    return 2.0 / period * std::tan(std::numbers::pi * frequency * period);
}

// The bilinear transform of numerator / denominator, multiplied through by
// period squared and normalised by a0.
BiquadCoefficients bilinear(const AnalogBiquad& numerator, const AnalogBiquad& denominator, double period) {
    const double t2 = period * period;
    const auto transform = [&](const AnalogBiquad& p, double(&z)[3]) {
        z[0] = 4.0 * p.s2 + 2.0 * p.s1 * period + p.s0 * t2;
        z[1] = 2.0 * (p.s0 * t2 - 4.0 * p.s2);
        z[2] = 4.0 * p.s2 - 2.0 * p.s1 * period + p.s0 * t2;
    };
    BiquadCoefficients c;
    transform(numerator, c.b);
    transform(denominator, c.a);
    const double a0 = c.a[0];
    for (int k = 0; k < 3; ++k) {
        c.b[k] /= a0;
        c.a[k] /= a0;
    }
    return c;
}

// A boost as designed, or for a cut the same shape turned upside down.
BiquadCoefficients boostOrCut(AnalogBiquad numerator, AnalogBiquad denominator, double gainDb, double period) {
    if (gainDb < 0.0) std::swap(numerator, denominator);
    return bilinear(numerator, denominator, period);
}

double linearGain(double gainDb) {
    return std::pow(10.0, std::abs(gainDb) * 0.05);
}

BiquadCoefficients designPeak(const EqBandSettings& band) {
    if (std::abs(band.gainDb) < peakFlatBelowDb) return {};
    const double period = 1.0 / band.sampleRate;
    const double width = std::max(band.width * band.widthScale, band.minimumWidth);
    const double g = linearGain(band.gainDb);
    const double gb = peakEdgeRatio * g;
    const double w0 = prewarped(band.frequency, period);
    const double wb = prewarped(band.frequency / std::sqrt(1.0 + 1.0 / width), period);
    const double k = w0 * wb * std::sqrt(g * g - gb * gb) / (std::sqrt(gb * gb - 1.0) * (w0 * w0 - wb * wb));
    return boostOrCut({ k, g * w0, k * w0 * w0 }, { k, w0, k * w0 * w0 }, band.gainDb, period);
}

BiquadCoefficients designShelf(const EqBandSettings& band) {
    if (std::abs(band.gainDb) < shelfFlatBelowDb) return {};
    const bool high = band.kind == EqBandKind::HighShelf;
    const double period = 1.0 / band.sampleRate;
    const double frequency = high ? std::max(band.frequency, lowestShelfFrequency) : band.frequency;
    const double g = linearGain(band.gainDb);
    const double m = std::abs(band.gainDb) > steepShelfAboveDb ? steepShelfTarget : gentleShelfRatio * g;
    const double w = prewarped(frequency, period);
    const double wc = (high ? highShelfCornerRatio : lowShelfCornerRatio) * w;
    const double g2 = g * g, m2 = m * m, w2 = w * w, wc2 = wc * wc;
    const double d = high ? ((g2 + 2.0 * g - 1.0) * m2 - 2.0 * g2 * g) * w2 * wc2 + (g2 - m2) * g2 * w2 * w2 -
                                (m2 - 1.0) * g2 * wc2 * wc2
                          : ((g2 - 2.0 * g - 1.0) * m2 - 2.0 * g2 * g) * w2 * wc2 + (1.0 - m2) * g2 * w2 * w2 +
                                (g2 - m2) * g2 * wc2 * wc2;
    const double y = (m2 - g2) * w2 * wc2 / d;
    const double x = std::sqrt(y);
    const double v = std::sqrt(g2 / ((g - 1.0) * (g - 1.0) + 1.0 / y));
    const AnalogBiquad numerator =
        high ? AnalogBiquad { v * g * x, v * wc, v * x * wc2 } : AnalogBiquad { v * x, v * wc, v * g * x * wc2 };
    return boostOrCut(numerator, { x * v, x * wc, x * v * wc2 }, band.gainDb, period);
}

BiquadCoefficients designPass(const EqBandSettings& band) {
    const bool lowPass = band.kind == EqBandKind::LowPass;
    double frequency = std::max(band.frequency, lowestPassFrequency);
    frequency = std::min(frequency, band.sampleRate * 0.5 - nyquistMargin);
    if (lowPass) frequency = std::min(frequency, highestLowPassFrequency);
    const double gainPosition = (band.gainDb - band.minimumGainDb) / (band.maximumGainDb - band.minimumGainDb);
    const double halfWidth = ((band.sampleRate - passReferenceRate) / passRateSpan + 1.0) * passHalfWidthHz -
                             (gainPosition - 0.5) * passGainSwingHz;
    const double period = 1.0 / band.sampleRate;
    const double w0 = 2.0 * std::numbers::pi * period * frequency;
    const double bandwidth = 2.0 * std::numbers::pi * period * 2.0 * halfWidth;
    const double alpha = std::sin(w0) * std::sinh(std::numbers::ln2 / 2.0 * bandwidth * w0 / std::sin(w0));
    const double cw = std::cos(w0);
    BiquadCoefficients c;
    if (lowPass) {
        c.b[0] = (1.0 - cw) / 2.0;
        c.b[1] = 1.0 - cw;
        c.b[2] = (1.0 - cw) / 2.0;
    } else {
        c.b[0] = (1.0 + cw) / 2.0;
        c.b[1] = -(1.0 + cw);
        c.b[2] = (1.0 + cw) / 2.0;
    }
    c.a[0] = 1.0 + alpha;
    c.a[1] = -2.0 * cw;
    c.a[2] = 1.0 - alpha;
    return c;
}

bool allFinite(const BiquadCoefficients& c) {
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(c.b[k]) || !std::isfinite(c.a[k])) return false;
    return c.a[0] != 0.0;
}

}  // namespace

BiquadCoefficients designEqBand(const EqBandSettings& band) {
    if (!(band.sampleRate > 0.0) || !(band.frequency > 0.0) || !std::isfinite(band.gainDb)) return {};
    BiquadCoefficients designed;
    switch (band.kind) {
    case EqBandKind::Peak: designed = designPeak(band); break;
    case EqBandKind::HighShelf:
    case EqBandKind::LowShelf: designed = designShelf(band); break;
    case EqBandKind::HighPass:
    case EqBandKind::LowPass: designed = designPass(band); break;
    case EqBandKind::Resonator: break;
    }
    return allFinite(designed) ? designed : BiquadCoefficients {};
}

}  // namespace zsp
