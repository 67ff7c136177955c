#include "zspmixer/ZSPVolumeValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "zspmixer/ZSPVolumeScale.h"

TARVEX_DEFINE_CLASS(ZSPVolumeValue, PMixerGroupValue, 0)

void ZSPVolumeValue::toString(CmText& out) const {
    char text[ZSPVolumeScale::textSize] {};
    ZSPVolumeScale::faderText(getValue(), text);
    out.assign(text);
}

// A typed "-oo" is silence, the fader's bottom, so that it reads back as typed.
void ZSPVolumeValue::fromString(const char* text) {
    userSetValue(static_cast<std::int16_t>(ZSPVolumeScale::parseFaderText(text)));
}
