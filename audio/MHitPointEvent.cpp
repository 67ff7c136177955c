#include "audio/MHitPointEvent.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"

TARVEX_DEFINE_CLASS(MHitPointEvent, MEvent, 0)

namespace {

UTranslationRecord hitpointName { "Hitpoint" };

}  // namespace

MHitPointEvent::MHitPointEvent(const MHitPointEvent& other)
    : MEvent(other), start(other.start), length(other.length), level(other.level) {
}

const CmText* MHitPointEvent::getName() const {
    static const CmText name(getTranslatedString(&hitpointName));
    return &name;
}

bool MHitPointEvent::readFrom(FArchive* archive) {
    return MEvent::readFrom(archive) && archive->getStream()->readInt16(level);
}

bool MHitPointEvent::writeTo(FArchive* archive) const {
    return MEvent::writeTo(archive) && archive->getStream()->writeInt16(level);
}
