#include "midi/MMidiPitchBend.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"

TARVEX_DEFINE_CLASS(MMidiPitchBend, MMidiEvent, 0)

namespace {

UTranslationRecord pitchBendDisplayName { "Pitchbend" };

}  // namespace

const CmText* MMidiPitchBend::getName() const {
    static const CmText name(getTranslatedString(&pitchBendDisplayName));
    return &name;
}

void MMidiPitchBend::setValue(int value) {
    setData1(static_cast<std::uint8_t>(value & 0x7F));
    setData2(static_cast<std::uint8_t>(value >> 7));
}
