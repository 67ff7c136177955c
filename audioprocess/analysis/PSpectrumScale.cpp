#include "audioprocess/analysis/PSpectrumScale.h"

#include "audioprocess/dsp/PConvert.h"
#include "collect/UTranslationRecord.h"

#include <cmath>
#include <cstdio>

namespace {

UTranslationRecord scaleKeyFormat { "%skey= %s" };
const char* const scaleNoteNames[12] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

template <typename... Arguments>
std::string scaleFormat(const char* pattern, Arguments... arguments) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, arguments...);
    return text;
}

// A MIDI note's name: the note in the octave and the octave number, C3 = 60.
std::string scaleNoteName(int note) {
    const int octave = note >= 0 ? note / 12 : (note - 11) / 12;
    return std::string(scaleNoteNames[((note % 12) + 12) % 12]) + std::to_string(octave - 2);
}

}  // namespace

namespace PSpectrumScale {

int nearestPowerOfTwo(double size) {
    if (!(size >= 1.0)) return 1;
    return 1 << static_cast<int>(std::log2(size) + 0.5);
}

int linearStep(double span) {
    if (span > 5000) return 1000;
    if (span > 2500) return 500;
    if (span > 1000) return 250;
    return 100;
}

std::string frequencyLabel(int hertz) {
    if (hertz < 1000) return scaleFormat("%d", hertz);
    if (hertz % 1000 == 0) return scaleFormat("%dk", hertz / 1000);
    if (hertz % 50 == 0 && hertz % 100 != 0) return scaleFormat("%.2fk", hertz * 0.001);
    return scaleFormat("%.1fk", hertz * 0.001);
}

std::vector<Mark> linearMarks(double xMin, double xMax) {
    std::vector<Mark> marks;
    const int step = linearStep(xMax - xMin);
    const int start = static_cast<int>(xMin);
    int first = start % step == 0 ? start : (start / step + 1) * step;
    for (int q = first; q <= xMax; q += step) marks.push_back({ static_cast<double>(q), frequencyLabel(q) });
    return marks;
}

std::vector<Mark> logarithmicMarks(double xMin, double xMax) {
    std::vector<Mark> marks;
    for (int k = static_cast<int>(std::ceil(xMin)); k <= xMax; ++k) {
        const double hertz = logBase * std::pow(2.0, k);
        const std::string label = hertz >= 1000 ? scaleFormat("%dk", static_cast<int>(hertz * 0.001))
                                                : scaleFormat("%d", static_cast<int>(hertz));
        marks.push_back({ static_cast<double>(k), label });
    }
    return marks;
}

std::vector<Mark> noteMarks(double xMin, double xMax, double noteBase, bool logarithmic) {
    const auto hertzOf = [&](double x) { return logarithmic ? logBase * std::pow(2.0, x) : x; };
    const double low = hertzOf(xMin);
    const double high = hertzOf(xMax);
    std::vector<Mark> marks;
    const int first = low < noteBase ? 0 : static_cast<int>(std::ceil(std::log2(low / noteBase)));
    for (int k = first; noteBase * std::pow(2.0, k) <= high; ++k) {
        const double hertz = noteBase * std::pow(2.0, k);
        marks.push_back(
            { logarithmic ? std::log2(hertz / logBase) : hertz, scaleFormat("%s%d", scaleNoteNames[0], k - 1) });
    }
    return marks;
}

std::string levelLabel(double value) {
    if (std::abs(value) >= 0.1) return scaleFormat("%.1f", value);
    if (std::abs(value) < 1e-7) return "0";
    return scaleFormat("%.2f", value);
}

std::string readout(const std::string& prefix, double frequency, double level, double reference, bool decibels,
                    bool noteMode, bool setsReference) {
    std::string text;
    if (noteMode) {
        const int note = PConvert::sharedConverter().frequencyToNote(static_cast<float>(2.0 * frequency));
        text = scaleFormat(getTranslatedString(&scaleKeyFormat), prefix.c_str(), scaleNoteName(note).c_str());
    } else {
        text = scaleFormat("%s %dHz", prefix.c_str(), static_cast<int>(frequency + 0.5));
    }
    if (decibels)
        text = level < -1000 ? scaleFormat("%s, -%sdB", text.c_str(), "oo")
                             : scaleFormat("%s, %.1fdB", text.c_str(), level);
    else
        text =
            std::abs(level) < 1e-7 ? scaleFormat("%s, 0", text.c_str()) : scaleFormat("%s, %.2f", text.c_str(), level);
    if (setsReference) return scaleFormat(decibels ? "%s, D=0.00dB" : "%s, D=0.000", text.c_str());
    const double d = level - reference;
    if (decibels)
        return d < -1000 ? scaleFormat("%s, D=-%sdB", text.c_str(), "oo")
                         : scaleFormat("%s, D=%.2fdB", text.c_str(), d);
    return std::abs(d) < 1e-7 ? scaleFormat("%s, D=0", text.c_str()) : scaleFormat("%s, D=%.3f", text.c_str(), d);
}

}  // namespace PSpectrumScale
