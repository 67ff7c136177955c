#include "zspdll/EqBand.h"

#include <algorithm>
#include <cmath>

namespace zsp {

namespace {
constexpr double maxValue = 32767.0;
constexpr double lowestFrequency = 20.0;
constexpr double highestFrequency = 20000.0;
constexpr int typeCount = 5;

double clampedValue(int value) {
    return std::clamp(value, 0, 32767);
}
}  // namespace

float EqBand::gainStepsOf(int value) {
    return static_cast<float>((clampedValue(value) / maxValue - 0.5) * gainSteps);
}

float EqBand::widthOf(int value) {
    return static_cast<float>((lowestWidth + (widthScale - lowestWidth) * clampedValue(value) / maxValue) / widthScale);
}

float EqBand::frequencyOf(int value) {
    return static_cast<float>(lowestFrequency + clampedValue(value) / maxValue * (highestFrequency - lowestFrequency));
}

void EqBand::setTypeValue(int value) {
    const int t = static_cast<int>(std::lround(clampedValue(value) / maxValue * typeCount));
    type = t == 0 ? Peak : t;
    update();
}

void EqBand::setGainValue(int value) {
    gain = gainStepsOf(value);
    update();
}

void EqBand::setFrequencyValue(int value) {
    frequency = frequencyOf(value);
    update();
}

void EqBand::setQualityValue(int value) {
    width = widthOf(value);
    update();
}

void EqBand::setSampleRate(double rate) {
    sampleRate = rate > 0 ? rate : 48000.0;
    update();
}

// Runs on the engine thread when a band changes: the designs neither allocate nor block.
void EqBand::update() {
    EqBandSettings band;
    band.kind = static_cast<EqBandKind>(type);
    band.sampleRate = sampleRate;
    band.frequency = std::min(static_cast<double>(frequency), sampleRate * 0.5);
    band.gainDb = gain * gainStepDb;
    band.width = width;
    band.minimumWidth = lowestWidth;
    band.widthScale = widthScale;
    band.minimumGainDb = -gainSteps / 2 * gainStepDb;
    band.maximumGainDb = gainSteps / 2 * gainStepDb;
    const BiquadCoefficients c = designEqBand(band);
    const double a0 = c.a[0];
    coefficient.b0 = static_cast<float>(c.b[0] / a0);
    coefficient.b1 = static_cast<float>(c.b[1] / a0);
    coefficient.b2 = static_cast<float>(c.b[2] / a0);
    coefficient.a1 = static_cast<float>(c.a[1] / a0);
    coefficient.a2 = static_cast<float>(c.a[2] / a0);
}

}  // namespace zsp
