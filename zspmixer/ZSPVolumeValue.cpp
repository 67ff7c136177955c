#include "zspmixer/ZSPVolumeValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "zspmixer/ZSPVolumeScale.h"

#include <cstring>

TARVEX_DEFINE_CLASS(ZSPVolumeValue, PMixerGroupValue, 0)

namespace {

constexpr const char* floorText { "-100" };

}  // namespace

void ZSPVolumeValue::toString(CmText& out) const {
    char text[ZSPVolumeScale::textSize] {};
    ZSPVolumeScale::faderText(getValue(), text);
    out.assign(text);
}

// A typed "-oo" asks for the lowest level a fader field takes, as any level below -85 dB does.
void ZSPVolumeValue::fromString(const char* text) {
    const bool silence = text != nullptr && std::strcmp(text, ZSPVolumeScale::silenceText) == 0;
    userSetValue(static_cast<std::int16_t>(ZSPVolumeScale::parseFaderText(silence ? floorText : text)));
}
