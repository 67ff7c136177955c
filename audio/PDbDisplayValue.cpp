#include "audio/PDbDisplayValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "engine/MCurveMath.h"

#include <array>
#include <cmath>
#include <cstdio>

TARVEX_DEFINE_CLASS(PDbDisplayValue, UIntValue, 0)

namespace {

constexpr std::size_t textSize { 8 };
using TextTable = std::array<std::array<char, textSize>, PDbDisplayValue::steps + 1>;

// Below -20 dB whole decibels, down to -10 dB halves, above that tenths.
void formatStep(int step, char* text) {
    if (step == 0) {
        std::snprintf(text, textSize, "-oo");
        return;
    }
    if (step == PDbDisplayValue::steps) {
        std::snprintf(text, textSize, "0");
        return;
    }
    const double decibels = amplitudeToDecibels(step / static_cast<double>(PDbDisplayValue::steps));
    if (decibels <= -20.0) {
        std::snprintf(text, textSize, "%d", static_cast<int>(decibels));
    } else if (decibels < -10.0) {
        std::snprintf(text, textSize, "%.1f", std::floor(2.0 * decibels + 0.5) * 0.5);
    } else {
        std::snprintf(text, textSize, "%.1f", decibels);
    }
}

// Filled on first use, so a value made before the start-up hooks ran reads right too.
const TextTable& table() {
    static const TextTable texts = [] {
        TextTable filled {};
        for (int step = 0; step <= PDbDisplayValue::steps; ++step) formatStep(step, filled[step].data());
        return filled;
    }();
    return texts;
}

const FInitializer displayTableHook(&PDbDisplayValue::startUp, PDbDisplayValue::startUpHookName);

}  // namespace

const char* PDbDisplayValue::textOf(int step) {
    if (step < 0 || step > steps) return "";
    return table()[step].data();
}

bool PDbDisplayValue::startUp() {
    table();
    return true;
}

void PDbDisplayValue::toString(CmText& out) const {
    out.assign(textOf(getValue()));
}
