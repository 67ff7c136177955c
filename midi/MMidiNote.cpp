#include "midi/MMidiNote.h"

#include "collect/CmText.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "midi/PMidiEvent.h"

TARVEX_DEFINE_CLASS(MMidiNote, MMidiEvent, 0)

namespace {

UTranslationRecord noteDisplayName { "Note" };

}  // namespace

const CmText* MMidiNote::getName() const {
    static const CmText name(getTranslatedString(&noteDisplayName));
    return &name;
}

PMidiEvent* MMidiNote::createMessage() const {
    PMidiEvent* item = MMidiEvent::createMessage();
    item->setLength(length);
    return item;
}

bool MMidiNote::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    return MMidiEvent::writeTo(archive) && stream->writeDouble(length) && stream->writeDouble(startShift) &&
           stream->writeDouble(lengthShift) && archive->getError() == 0;
}

bool MMidiNote::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    return MMidiEvent::readFrom(archive) && stream->readDouble(length) && stream->readDouble(startShift) &&
           stream->readDouble(lengthShift) && archive->getError() == 0;
}

void MMidiNote::setStart(double time) {
    MMidiEvent::setStart(time);
    startShift = 0.0;
}

void MMidiNote::setLength(double duration) {
    length = duration;
    lengthShift = 0.0;
}

void MMidiNote::moveStartKeepPlayed(double time) {
    startShift += getStart() - time;
    MMidiEvent::setStart(time);
}

void MMidiNote::changeLengthKeepPlayed(double duration) {
    lengthShift += length - duration;
    length = duration;
}
