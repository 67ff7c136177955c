#include "midi/MMidiTrackEvent.h"

#include "collect/CmText.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "engine/MContext.h"
#include "engine/MEventEditHandler.h"
#include "engine/MPartNode.h"
#include "engine/MRoot.h"
#include "gui/values/UValue.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiPlayer.h"
#include "midi/MMidiTrack.h"
#include "midi/PMidiChannel.h"
#include "transport/TGTransport.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoTrack.h"
#include "transport/TTimeDomain.h"

#include <cmath>

TARVEX_DEFINE_CLASS(MMidiTrackEvent, MTrackEvent, 1)

namespace {

constexpr int barAtOrBefore { 1 };
constexpr int barAtOrAfter { 2 };

bool alignsToBars() {
    const MMidiPlayer* player = MMidiPlayer::get();
    return player && player->alignsToBars();
}

bool isCycling() {
    const TGTransport* transport = TGTransport::get();
    return transport && transport->isCycleActive();
}

// A MIDI track's lane takes MIDI parts (pasted, moved or copied there) and makes an empty one,
// named after the track, for an editor that creates events (the draw tool); answers the rest
// as every event.
class MidiTrackEditHandler : public MEventEditHandler {
public:
    bool canAccept(MContext*, MEvent*, CmObject* object) override {
        return object && object->isKindOf("MMidiPartEvent");
    }
    MEvent* getDefaultKind(MContext* context) override {
        if (!context) return nullptr;
        const MEvent* track = context->getEvent();
        const CmText* name = track ? track->getName() : nullptr;
        const char* text = name && name->getLength() > 0 ? name->getChars() : MMidiTrackEvent::defaultName;
        return new MMidiPartEvent(text, context->getTimeDomain());
    }
};

}  // namespace

MMidiTrackEvent::MMidiTrackEvent() {
    setTrackFlags(getTrackFlags() | midiTrackFlag);
}

MMidiTrackEvent::MMidiTrackEvent(const char* name, MMidiTrack* track) : MTrackEvent(nullptr, nullptr) {
    setTrack(track);
    FSharedHolder<MPartNode> node(new MPartNode(name));
    setNode(node.get());
    setTrackFlags(getTrackFlags() | midiTrackFlag);
}

MMidiTrackEvent::MMidiTrackEvent(const MMidiTrackEvent& other)
    : MTrackEvent(other), bank(other.bank), program(other.program) {
}

PMidiChannel* MMidiTrackEvent::getMixerChannel() {
    if (!mixerChannel) {
        const CmText* name = getName();
        mixerChannel.reset(new PMidiChannel(name && name->getChars() ? name->getChars() : defaultName, this));
    }
    return mixerChannel.get();
}

MEventEditHandler* MMidiTrackEvent::getEditHandler() const {
    static MidiTrackEditHandler handler;
    return &handler;
}

MMidiTrack* MMidiTrackEvent::getMidiTrack() const {
    MTrack* track = getTrack();
    return track && track->isKindOf("MMidiTrack") ? static_cast<MMidiTrack*>(track) : nullptr;
}

int MMidiTrackEvent::getChannel() const {
    const MMidiTrack* track = getMidiTrack();
    return track ? track->getMidiChannel() : MMidiTrack::noChannel;
}

MEvent* MMidiTrackEvent::duplicate(int mode) const {
    if (mode == sharedDataCopy) return nullptr;
    if (mode != dataLessCopy) return MTrackEvent::duplicate(mode);
    const MMidiTrack* track = getMidiTrack();
    auto* copy = new MMidiTrackEvent(defaultName, track ? track->makeWithSameRouting() : new MMidiTrack());
    copy->getNode()->setTimeDomain(getTimeDomain());
    return copy;
}

bool MMidiTrackEvent::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    return MTrackEvent::writeTo(archive) && stream->writeUInt32(static_cast<std::uint32_t>(bank)) &&
           stream->writeUInt32(static_cast<std::uint32_t>(program)) && archive->getError() == 0;
}

bool MMidiTrackEvent::readFrom(FArchive* archive) {
    if (!MTrackEvent::readFrom(archive)) return false;
    if (archive->getVersion() > 0) {
        std::uint32_t storedBank = 0;
        std::uint32_t storedProgram = 0;
        if (!archive->getStream()->readUInt32(storedBank) || !archive->getStream()->readUInt32(storedProgram))
            return false;
        bank = static_cast<std::int32_t>(storedBank);
        program = static_cast<std::int32_t>(storedProgram);
    }
    if (!getTrack()) setTrack(new MMidiTrack());
    setTrackFlags(getTrackFlags() | midiTrackFlag);
    return archive->getError() == 0;
}

bool MMidiTrackEvent::activate() {
    MTrackEvent::activate();
    sendBankAndProgram();
    return true;
}

void MMidiTrackEvent::setBank(int value) {
    bank = value;
    sendBankAndProgram();
}

void MMidiTrackEvent::setProgram(int value) {
    program = value;
    sendBankAndProgram();
}

void MMidiTrackEvent::sendBankAndProgram() {
    MMidiTrack* track = getMidiTrack();
    if (!track) return;
    const int sentBank = track->sendBankAndProgram(bank, program, this);
    // An instrument takes a program without a bank as one in bank 0, and so is it kept.
    if (program >= 0 && bank < 0 && sentBank == 0) bank = 0;
}

void MMidiTrackEvent::setSelected(bool on) {
    const bool changed = on != isSelected();
    MTrackEvent::setSelected(on);
    MMidiTrack* track = getMidiTrack();
    if (!changed || !track || !isRecordOnSelectEnabled()) return;
    track->getRecordEnableValue()->userSetValue(on ? 1 : 0);
}

MRoot* MMidiTrackEvent::findRoot() const {
    MTrack* track = getTrack();
    MRoot* root = track ? track->getRoot() : nullptr;
    return root ? root : getRoot();
}

double MMidiTrackEvent::barLine(const MRoot* root, double seconds, int mode) {
    const TTempoTrack* tempo = root->getTempoTrack();
    const double ticks = tempo->secondsToTicks(seconds);
    const auto whole = static_cast<std::int32_t>(mode == barAtOrBefore ? std::floor(ticks) : std::ceil(ticks));
    return tempo->ticksToSeconds(root->getSignatureTrack()->snapToBar(whole, mode, 0));
}

bool MMidiTrackEvent::alignStartToLeftLocator(MEvent* event, MContext* context) {
    if (!alignsToBars()) return alignToCycleStart(event, context);
    const double start = context->getStart(event);
    if (isCycling()) {
        const double left = TGTransport::get()->getLeftLocator().getValueIn(TTimeDomain::secondsDomain);
        if (left < start) {
            context->trimStartBy(event, left - start);
            return true;
        }
    }
    const MRoot* root = findRoot();
    if (!root || !root->getTempoTrack() || !root->getSignatureTrack()) return true;
    const double bar = barLine(root, start, barAtOrBefore);
    if (bar < start) context->trimStartBy(event, bar - start);
    return true;
}

bool MMidiTrackEvent::alignEndToRightLocator(MEvent* event, MContext* context) {
    if (!alignsToBars()) return alignToCycleEnd(event, context);
    const MRoot* root = findRoot();
    if (isCycling() || !root || !root->getTempoTrack() || !root->getSignatureTrack()) return true;
    const double end = context->getEnd(event);
    const double bar = barLine(root, end, barAtOrAfter);
    if (bar > end) context->trimEndBy(event, end - bar);
    return true;
}
