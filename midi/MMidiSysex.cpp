#include "midi/MMidiSysex.h"

#include "collect/CmText.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "midi/PSysexChunk.h"
#include "midi/PSysexEvent.h"

#include <iomanip>
#include <ostream>

TARVEX_DEFINE_CLASS(MMidiSysex, MMidiEvent, 0)

namespace {

UTranslationRecord sysexDisplayName { "SysEx" };

}  // namespace

MMidiSysex::MMidiSysex() {
    setChannelByte(status);
}

MMidiSysex::MMidiSysex(const std::uint8_t* bytes, int count) : MMidiSysex() {
    payload.reset(new PSysexChunk());
    payload->setBytes(bytes, count);
}

MMidiSysex::MMidiSysex(const MMidiSysex& other) : MMidiEvent(other) {
    setPayload(other.payload.get());
}

MMidiSysex* MMidiSysex::createFromItem(const PMidiEvent* item) {
    auto* event = new MMidiSysex();
    event->payload.reset(new PSysexChunk());
    if (item->isKindOf("PSysexEvent")) {
        const PSysexChunk* chunk = static_cast<const PSysexEvent*>(item)->getChunk();
        for (int index = 0; chunk && index < chunk->getLength(); ++index)
            event->payload->appendByte(chunk->byteAt(index));
    }
    return event;
}

const CmText* MMidiSysex::getName() const {
    static const CmText name(getTranslatedString(&sysexDisplayName));
    return &name;
}

PMidiEvent* MMidiSysex::createMessage() const {
    auto* item = new PSysexEvent(payload.get());
    item->setStart(getStart());
    return item;
}

void MMidiSysex::printOn(std::ostream& out) const {
    MMidiEvent::printOn(out);
    out << "Data ";
    for (int index = 0; payload && index < payload->getLength(); ++index)
        out << '-' << std::setw(2) << std::setfill('0') << std::hex << static_cast<int>(payload->byteAt(index));
    out << std::dec << std::setfill(' ') << '\n';
}

bool MMidiSysex::writeTo(FArchive* archive) const {
    if (!MMidiEvent::writeTo(archive)) return false;
    if (payload) return payload->writeTo(archive);
    PSysexChunk empty;
    return empty.writeTo(archive);
}

bool MMidiSysex::readFrom(FArchive* archive) {
    if (!MMidiEvent::readFrom(archive)) return false;
    setChannelByte(status);
    if (!payload) payload.reset(new PSysexChunk());
    return payload->readFrom(archive);
}

void MMidiSysex::setPayload(PSysexChunk* chunk) {
    if (chunk) chunk->retain();
    payload.reset(chunk);
}
