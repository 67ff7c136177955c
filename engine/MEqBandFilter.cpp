#include "engine/MEqBandFilter.h"

#include "zspdll/EqBandDesign.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <numbers>

namespace {

std::vector<double> flatCoefficients(int order) {
    std::vector<double> coefficients(static_cast<std::size_t>(order) + 1, 0.0);
    coefficients[0] = 1.0;
    return coefficients;
}

// By Horner's rule from the highest power of z^-1 down.
std::complex<double> polynomialAt(const std::vector<double>& coefficients, std::complex<double> zInverse) {
    std::complex<double> sum = 0.0;
    for (std::size_t k = coefficients.size(); k-- > 0;) sum = sum * zInverse + coefficients[k];
    return sum;
}

}  // namespace

MEqBandFilter::MEqBandFilter(int numeratorOrder, int denominatorOrder)
    : numerator(flatCoefficients(numeratorOrder)), denominator(flatCoefficients(denominatorOrder)) {
    assert(numeratorOrder >= bandOrder && denominatorOrder >= bandOrder);
}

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
    std::copy(std::begin(designed.b), std::end(designed.b), numerator.begin());
    std::copy(std::begin(designed.a), std::end(designed.a), denominator.begin());
}

std::complex<double> MEqBandFilter::responseAt(double f) const {
    const std::complex<double> zInverse = std::polar(1.0, -2.0 * std::numbers::pi * f);
    const std::complex<double> top = polynomialAt(numerator, zInverse);
    const std::complex<double> bottom = polynomialAt(denominator, zInverse);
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
