#include "engine/MEqBandFilter.h"

#include "zspdll/EqBandDesign.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

void MEqBandFilter::setWidthRange(double minimum, double scale) {
    minimumWidth = minimum;
    widthScale = scale;
}

void MEqBandFilter::setGainRange(double minimumDb, double maximumDb) {
    minimumGainDb = minimumDb;
    maximumGainDb = maximumDb;
}

void MEqBandFilter::setBand(int newKind, float newFrequency, float newGain, float newWidth) {
    kind = newKind;
    frequency = newFrequency;
    gain = newGain;
    width = newWidth;
    if (kind < 0 || kind > highestKind) return;
    zsp::EqBandSettings band;
    band.kind = static_cast<zsp::EqBandKind>(kind);
    band.sampleRate = sampleRate;
    band.frequency = frequency;
    band.gainDb = getGainDb();
    band.width = width;
    band.minimumWidth = minimumWidth;
    band.widthScale = widthScale;
    band.minimumGainDb = minimumGainDb;
    band.maximumGainDb = maximumGainDb;
    const zsp::BiquadCoefficients designed = zsp::designEqBand(band);
    for (std::size_t k = 0; k < 3; ++k) {
        numerator[k] = designed.b[k];
        denominator[k] = designed.a[k];
    }
}

// Numerator and denominator in powers of z^-1, each by Horner's rule.
std::complex<double> MEqBandFilter::responseAt(double f) const {
    const std::complex<double> zInverse = std::polar(1.0, -2.0 * std::numbers::pi * f);
    std::complex<double> top = 0.0, bottom = 0.0;
    for (std::size_t k = 3; k-- > 0;) {
        top = top * zInverse + numerator[k];
        bottom = bottom * zInverse + denominator[k];
    }
    if (std::abs(bottom) == 0.0) return { FLT_MAX, FLT_MAX };
    return top / bottom;
}

void MEqBandFilter::getResponse(std::complex<double>* out, double f0, double f1, int count, double& minimum,
                                double& maximum) const {
    minimum = FLT_MAX;
    maximum = -FLT_MAX;
    const double step = count > 1 ? (f1 - f0) / (count - 1) : 0.0;
    for (int i = 0; i < count; ++i) {
        out[i] = responseAt(f0 + i * step);
        const double magnitude = std::abs(out[i]);
        minimum = std::min(minimum, magnitude);
        maximum = std::max(maximum, magnitude);
    }
}
