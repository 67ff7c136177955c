#include "midi/MMidiProgramChange.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"

TARVEX_DEFINE_CLASS(MMidiProgramChange, MMidiEvent, 0)

namespace {

UTranslationRecord programChangeDisplayName { "Program Change" };

}  // namespace

const CmText* MMidiProgramChange::getName() const {
    static const CmText name(getTranslatedString(&programChangeDisplayName));
    return &name;
}
