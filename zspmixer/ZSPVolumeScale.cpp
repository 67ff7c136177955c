#include "zspmixer/ZSPVolumeScale.h"

#include "zspdll/FaderLaw.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr double lowerSlope { 8192.0 / 28.0 };
constexpr double upperSlope { 16384.0 / 26.0 };
constexpr double squareScale { 698482688.0 };
constexpr double middleScale { 14335.999 };
constexpr double middleOffset { 0.8035714 };
constexpr double topScale { 6910.9995 };
constexpr double topOffset { 2.741282 };

}  // namespace

const ZSPVolumeScale& ZSPVolumeScale::instance() {
    static const ZSPVolumeScale scale;
    return scale;
}

ZSPVolumeScale::ZSPVolumeScale() {
    for (int i = 0; i < steps; ++i) {
        gain[i] = gainOfIndex(i);
        meterSteps[i] = meterStepOf(i);
        dbText(gain[i], unityGain, gainTexts[i]);
        dbText(i, steps - 1, meterTexts[i]);
    }
}

std::int16_t ZSPVolumeScale::gainOfIndex(int i) {
    if (i == 0) return 0;
    if (i <= 72) return static_cast<std::int16_t>(1.5 * i * i);
    if (i <= 100) return static_cast<std::int16_t>(8192 + (i - 73) * lowerSlope);
    if (i <= 126) return static_cast<std::int16_t>(16384 + (i - 101) * upperSlope);
    return 32767;
}

std::int16_t ZSPVolumeScale::meterStepOf(int i) {
    double d = 2.771875 * i;
    if (i > 31) {
        d = std::min(64.0 * std::log10(i / 127.0) + 127.0, 127.0);
        if (d < 0) d = 1.5 * i;
    }
    return static_cast<std::int16_t>(256.0 * d);
}

// The engine applies the same curve to the levels it receives as positions.
double ZSPVolumeScale::faderToGain(int position) {
    return zsp::FaderLaw::gain(position);
}

int ZSPVolumeScale::gainToFader(double g) {
    if (g < 0.5) return static_cast<int>(std::sqrt(g * squareScale));
    if (g < 1.0) return static_cast<int>((g + middleOffset) * middleScale);
    return static_cast<int>((g + topOffset) * topScale);
}

int ZSPVolumeScale::parseFaderText(const char* text) {
    // Typing the silence text asks for silence, as the level display shows it.
    if (text == nullptr || std::strcmp(text, silenceText) == 0) return 0;
    std::string number(text);
    for (char& c : number)
        if (c == ',') c = '.';
    double db = std::strtod(number.c_str(), nullptr);
    if (db > maxTypedDb) db = maxTypedDb;
    if (db < minTypedDb) db = floorDb;
    return gainToFader(std::pow(10.0, db / 20.0));
}

void ZSPVolumeScale::faderText(int position, char* buffer) {
    dbText(faderToGain(position), 1.0, buffer);
}

void ZSPVolumeScale::dbText(double value, double reference, char* buffer) {
    if (value == 0) {
        std::snprintf(buffer, textSize, "%s", silenceText);
        return;
    }
    std::snprintf(buffer, textSize, "%.2f", 20.0 * std::log10(value / reference));
}
