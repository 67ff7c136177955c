#include "midi/MMidiEvent.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "midi/MMidiAfterTouch.h"
#include "midi/MMidiController.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPitchBend.h"
#include "midi/MMidiPolyPressure.h"
#include "midi/MMidiProgramChange.h"
#include "midi/MMidiSysex.h"
#include "midi/PMidiEvent.h"

#include <iomanip>
#include <ostream>

TARVEX_DEFINE_CLASS_NO_FACTORY(MMidiEvent, MEvent, 1)

namespace {

MMidiEvent* newEventOfType(const PMidiEvent* message) {
    switch (message->getType()) {
    case PMidiEvent::noteOffType: return new MMidiNote();
    case PMidiEvent::noteOnType: return new MMidiNote();
    case PMidiEvent::polyPressureType: return new MMidiPolyPressure();
    case PMidiEvent::controllerType: return new MMidiController();
    case PMidiEvent::programChangeType: return new MMidiProgramChange();
    case PMidiEvent::channelPressureType: return new MMidiAfterTouch();
    case PMidiEvent::pitchBendType: return new MMidiPitchBend();
    case PMidiEvent::sysexType: return MMidiSysex::createFromItem(message);
    default: return nullptr;
    }
}

}  // namespace

MMidiEvent::MMidiEvent(const MMidiEvent& other)
    : MEvent(other),
      start(other.start),
      channel(other.channel),
      data1(other.data1),
      data2(other.data2),
      data3(other.data3) {
}

MMidiEvent* MMidiEvent::createFromMessage(const PMidiEvent* message) {
    MMidiEvent* event = newEventOfType(message);
    if (!event) return nullptr;
    if (message->getType() != PMidiEvent::sysexType) {
        event->setData1(message->getData1());
        const bool noteOff = message->getType() == PMidiEvent::noteOffType;
        event->setData2(noteOff ? 0 : message->getData2());
    }
    event->setChannel(message->getChannel());
    event->setStart(message->getStart());
    event->setLength(message->getLength());
    return event;
}

PMidiEvent* MMidiEvent::createMessage() const {
    auto* item = new PMidiEvent(getStatus(), getData1(), getData2());
    item->setChannel(static_cast<std::uint8_t>(getChannel()));
    item->setStart(getStart());
    return item;
}

void MMidiEvent::printOn(std::ostream& out) const {
    MEvent::printOn(out);
    const auto hex = [&out](int value) { out << ' ' << std::setw(2) << std::setfill('0') << std::hex << value; };
    out << "MIDI";
    hex(getStatus());
    hex(channel);
    hex(data1);
    hex(data2);
    out << std::dec << std::setfill(' ') << '\n';
}

bool MMidiEvent::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    return stream->writeDouble(start) && stream->writeInt8(static_cast<std::int8_t>(channel)) &&
           stream->writeInt8(static_cast<std::int8_t>(data1)) && stream->writeInt8(static_cast<std::int8_t>(data2)) &&
           stream->writeUInt16(getFlags() & storedFlagsMask) && archive->getError() == 0;
}

bool MMidiEvent::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::int8_t bytes[3] {};
    if (!stream->readDouble(start) || !stream->readInt8(bytes[0]) || !stream->readInt8(bytes[1]) ||
        !stream->readInt8(bytes[2]))
        return false;
    channel = static_cast<std::uint8_t>(bytes[0]);
    data1 = static_cast<std::uint8_t>(bytes[1]);
    data2 = static_cast<std::uint8_t>(bytes[2]);
    if (archive->getClassVersion("MMidiEvent") >= firstVersionWithFlags) {
        std::uint16_t stored = 0;
        if (!stream->readUInt16(stored)) return false;
        setFlag(stored & storedFlagsMask, true);
    }
    return archive->getError() == 0;
}

double MMidiEvent::getLength() const {
    const MMidiEvent* next = nextOfKind();
    return next ? next->getStart() - start : openLength;
}

void MMidiEvent::setChannel(int value) {
    if (value < 0 || value > highestChannel) return;
    channel = static_cast<std::uint8_t>(value);
}

bool MMidiEvent::isSameKind(const MMidiEvent* other) const {
    return other->getClass() == getClass();
}

MMidiEvent* MMidiEvent::nextOfKind() const {
    for (CmIDLink* link = getNext(); link; link = link->getNext()) {
        if (!link->isKindOf("MMidiEvent")) continue;
        auto* event = static_cast<MMidiEvent*>(link);
        if (isSameKind(event)) return event;
    }
    return nullptr;
}

MMidiEvent* MMidiEvent::previousOfKind() const {
    for (CmIDLink* link = getPrevious(); link; link = link->getPrevious()) {
        if (!link->isKindOf("MMidiEvent")) continue;
        auto* event = static_cast<MMidiEvent*>(link);
        if (isSameKind(event)) return event;
    }
    return nullptr;
}
