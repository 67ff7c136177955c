#include "midi/MMidiController.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"

TARVEX_DEFINE_CLASS(MMidiController, MMidiEvent, 0)

namespace {

UTranslationRecord controllerDisplayName { "Controller" };

}  // namespace

const CmText* MMidiController::getName() const {
    static const CmText name(getTranslatedString(&controllerDisplayName));
    return &name;
}

bool MMidiController::isSameKind(const MMidiEvent* other) const {
    return MMidiEvent::isSameKind(other) && other->getData1() == getData1();
}
