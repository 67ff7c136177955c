#include "audioprocess/dsp/PConvert.h"

#include "collect/FClass.h"

#include <cmath>
#include <numbers>

TARVEX_DEFINE_CLASS(PConvert, CmObject, 0)

PConvert::PConvert() : step(static_cast<float>(std::numbers::ln2 / 12.0)) {
    setReference(defaultReference);
}

PConvert& PConvert::sharedConverter() {
    static PConvert converter;
    return converter;
}

void PConvert::setReference(float frequency) {
    reference = frequency;
    baseFrequency = std::exp(3.0f * step) * frequency * 0.03125f;
}

float PConvert::noteToFrequency(int note) const {
    return baseFrequency * std::exp(static_cast<float>(note) * step);
}

int PConvert::frequencyToNote(float frequency) const {
    constexpr int quarterTonesPerOctave { 24 };
    if (baseFrequency - 1.0f > frequency) return -1;
    const double octaves = std::log2(static_cast<double>(frequency) / baseFrequency);
    const int octave = static_cast<int>(octaves);
    const int quarterTone = static_cast<int>((octaves - octave) * quarterTonesPerOctave);
    if (quarterTone == quarterTonesPerOctave - 1) return (octave + 1) * 12;
    return octave * 12 + (quarterTone + 1) / 2;
}
