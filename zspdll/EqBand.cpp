#include "zspdll/EqBand.h"

#include <algorithm>
#include <cmath>

namespace zsp {

namespace {
constexpr double maxValue = 32767.0;
constexpr double gainRangeDb = 24.0;
constexpr double lowestFrequency = 20.0;
constexpr double highestFrequency = 20000.0;
constexpr double lowestQuality = 0.1;
constexpr double qualityRange = 100.0;  // highest / lowest
}  // namespace

void EqBand::setTypeValue(int value) {
    const int t = static_cast<int>(std::lround(std::clamp(value, 0, 32767) / maxValue * 5.0));
    type = t == 0 ? Peak : t;
    update();
}

void EqBand::setGainValue(int value) {
    gainDb = (std::clamp(value, 0, 32767) - 16383.0) / 16383.0 * gainRangeDb;
    update();
}

void EqBand::setFrequencyValue(int value) {
    frequency = lowestFrequency + std::clamp(value, 0, 32767) / maxValue * (highestFrequency - lowestFrequency);
    update();
}

void EqBand::setQualityValue(int value) {
    quality = lowestQuality * std::pow(qualityRange, std::clamp(value, 0, 32767) / maxValue);
    update();
}

void EqBand::setSampleRate(double rate) {
    sampleRate = rate > 0 ? rate : 48000.0;
    update();
}

// Coefficients after the well-known cookbook formulas for audio equalisers.
void EqBand::update() {
    const double f = std::min(frequency, sampleRate * 0.49);
    const double w = 2.0 * M_PI * f / sampleRate;
    const double cw = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * quality);
    const double A = std::pow(10.0, gainDb / 40.0);
    double nb0 = 1, nb1 = 0, nb2 = 0, na0 = 1, na1 = 0, na2 = 0;
    switch (type) {
    case Peak:
        nb0 = 1 + alpha * A;
        nb1 = -2 * cw;
        nb2 = 1 - alpha * A;
        na0 = 1 + alpha / A;
        na1 = -2 * cw;
        na2 = 1 - alpha / A;
        break;
    case LowShelf:
    case HighShelf: {
        const double s = 2 * std::sqrt(A) * alpha;
        const double sign = type == LowShelf ? 1.0 : -1.0;
        nb0 = A * ((A + 1) - sign * (A - 1) * cw + s);
        nb1 = sign * 2 * A * ((A - 1) - sign * (A + 1) * cw);
        nb2 = A * ((A + 1) - sign * (A - 1) * cw - s);
        na0 = (A + 1) + sign * (A - 1) * cw + s;
        na1 = -sign * 2 * ((A - 1) + sign * (A + 1) * cw);
        na2 = (A + 1) + sign * (A - 1) * cw - s;
        break;
    }
    case LowCut:
        nb0 = (1 + cw) / 2;
        nb1 = -(1 + cw);
        nb2 = (1 + cw) / 2;
        na0 = 1 + alpha;
        na1 = -2 * cw;
        na2 = 1 - alpha;
        break;
    case HighCut:
    default:
        nb0 = (1 - cw) / 2;
        nb1 = 1 - cw;
        nb2 = (1 - cw) / 2;
        na0 = 1 + alpha;
        na1 = -2 * cw;
        na2 = 1 - alpha;
        break;
    }
    coefficient.b0 = static_cast<float>(nb0 / na0);
    coefficient.b1 = static_cast<float>(nb1 / na0);
    coefficient.b2 = static_cast<float>(nb2 / na0);
    coefficient.a1 = static_cast<float>(na1 / na0);
    coefficient.a2 = static_cast<float>(na2 / na0);
}

}  // namespace zsp
