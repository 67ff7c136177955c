#include "codedaudio/EncoderParameterValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "zspinterfaces/ANEffect.h"

#include <string>

TARVEX_DEFINE_CLASS(EncoderParameterValue, UIntValue, 0)

namespace {

std::string trimmed(const char* text) {
    std::string out(text);
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

}  // namespace

EncoderParameterValue::EncoderParameterValue(ANEffect* effect, std::int32_t index, int steps)
    : UIntValue(0, steps), effect(effect), index(index) {
}

void EncoderParameterValue::toString(CmText& out) const {
    std::string shown;
    if (effect != nullptr) {
        char text[textSize] {};
        char unit[textSize] {};
        effect->dispatch(ZspOpGetParameterText, index, 0, text);
        effect->dispatch(ZspOpGetParameterLabel, index, 0, unit);
        text[textSize - 1] = '\0';
        unit[textSize - 1] = '\0';
        shown = trimmed(text);
        const std::string label = trimmed(unit);
        if (!shown.empty() && !label.empty()) shown += " " + label;
    }
    if (shown.empty()) return UIntValue::toString(out);
    out.assign(shown.c_str());
}
