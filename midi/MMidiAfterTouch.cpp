#include "midi/MMidiAfterTouch.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"

TARVEX_DEFINE_CLASS(MMidiAfterTouch, MMidiEvent, 0)

namespace {

UTranslationRecord afterTouchDisplayName { "Aftertouch" };

}  // namespace

const CmText* MMidiAfterTouch::getName() const {
    static const CmText name(getTranslatedString(&afterTouchDisplayName));
    return &name;
}
