#include "midi/MMidiPlayer.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FLock.h"
#include "collect/FSharedHolder.h"
#include "collect/FTerminator.h"
#include "engine/MContext.h"
#include "engine/MEvent.h"
#include "midi/MMidiEvent.h"
#include "midi/MMidiTrack.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/PMidiEvent.h"
#include "midi/PMidiInstrument.h"
#include "midi/PMidiSetup.h"
#include "midi/PMidiString.h"
#include "transport/TGTransport.h"

#include <algorithm>
#include <utility>

TARVEX_DEFINE_CLASS(MMidiPlayer, MPlayer, 0)

namespace {

const FInitializer playerStartUp(&MMidiPlayer::startUp, MMidiPlayer::hookName);
const FTerminator playerShutDown(&MMidiPlayer::shutDown, MMidiPlayer::hookName);

MMidiTrack* midiTrackOf(const MContext* context) {
    MTrack* track = context ? context->getTrack() : nullptr;
    return track && track->isKindOf("MMidiTrack") ? static_cast<MMidiTrack*>(track) : nullptr;
}

double inSeconds(const TTime& time) {
    return time.getValueIn(TTimeDomain::secondsDomain);
}

}  // namespace

MMidiPlayer::MMidiPlayer() : MMidiPlayer(true) {
}

MMidiPlayer::MMidiPlayer(bool programPlayer) {
    if (programPlayer && !current) current = this;
}

MMidiPlayer::~MMidiPlayer() {
    if (current == this) current = nullptr;
}

bool MMidiPlayer::startUp() {
    if (!current) new MMidiPlayer();
    return true;
}

bool MMidiPlayer::shutDown() {
    delete current;
    return true;
}

bool MMidiPlayer::alignsToBars() const {
    const PMidiSetup* setup = PMidiSetup::getSetup();
    const std::uint32_t flags = setup ? setup->getStateFlags() : setupFlags.load(std::memory_order_relaxed);
    return hasOption(barAlignmentOption) && (flags & barAlignmentFlag);
}

bool MMidiPlayer::isMidiTrackEvent(const CmObject* trackEvent) {
    return trackEvent && trackEvent->isKindOf("MMidiTrackEvent");
}

bool MMidiPlayer::acceptsTrack(const MEvent* event) const {
    return isMidiTrackEvent(event);
}

bool MMidiPlayer::isTargetTrack(const MEvent* event) const {
    return isMidiTrackEvent(event);
}

// The walk's hooks ----------------------------------------------------------------

PEvent* MMidiPlayer::createPlayItem(const MContext* context, MEvent* event) {
    if (!event->isKindOf("MMidiEvent")) return nullptr;
    return createMessage(static_cast<const MMidiEvent*>(event), context->getStart(event), context->getEnd(event));
}

void MMidiPlayer::queueItem(MPlayState&, const MContext* context, PEvent* item) {
    auto* message = static_cast<PMidiEvent*>(item);
    if (MMidiTrack* track = midiTrackOf(context))
        deliver(track, message, static_cast<std::uint8_t>(message->getWord1()));
}

void MMidiPlayer::onTrackStart(MEvent* trackEvent, MPlayState& state, const MContext* context, std::int32_t mode) {
    if (!isMidiTrackEvent(trackEvent)) return;
    trackStart(static_cast<MMidiTrackEvent*>(trackEvent), context->getStart(trackEvent) + state.cycleOffset,
               static_cast<std::uint8_t>(mode));
}

// A part that ends inside the window resets its track just before its end
// (only in the running walk: a chase hands nothing out to be reset).
bool MMidiPlayer::playEvent(MEvent* part, const MContext* context, double from, double to, MPlayState& state,
                            std::int32_t mode) {
    const bool played = MPlayer::playEvent(part, context, from, to, state, mode);
    if (mode != windowMode || !hasOption(resetAtPartEndOption)) return played;
    const double end = context->getEnd(part);
    if (end > to) return played;
    if (MMidiTrack* track = midiTrackOf(context)) track->sendReset(end + state.cycleOffset - resetLead);
    return played;
}

void MMidiPlayer::onCycleJump(MPlayState& state) {
    cycleJumpAt(state.cycleStart + state.cycleOffset);
}

// Notes longer than twice the (negative) adjustment are shortened by it; shorter ones keep their length.
PMidiEvent* MMidiPlayer::createMessage(const MMidiEvent* event, double globalStart, double globalEnd) const {
    if (!event->isPlayable()) return nullptr;
    PMidiEvent* message = event->createMessage();
    message->setStart(globalStart);
    if (message->isNoteOn()) message->setLength(globalEnd - globalStart);
    const double adjustment = getLengthAdjustment();
    if (message->getLength() > -2.0 * adjustment) message->setLength(message->getLength() + adjustment);
    if (message->getLength() < 0.0) message->setLength(0.0);
    return message;
}

void MMidiPlayer::deliver(MMidiTrack* track, PMidiEvent* message, std::uint8_t playMode) const {
    if (onlyTrack && track != onlyTrack) return;
    message->setPlayMode(playMode);
    track->queueEvent(message);
}

void MMidiPlayer::sendThrough(MMidiTrack* track, PMidiEvent* made, double start, std::uint8_t playMode) const {
    if (!made) return;
    FSharedHolder<PMidiEvent> message(made);
    const int channel = track->getMidiChannel();
    if (channel >= 0 && !made->isKindOf("PMidiString")) message->setChannel(static_cast<std::uint8_t>(channel));
    message->setStart(start);
    deliver(track, message.get(), playMode);
}

void MMidiPlayer::trackStart(MMidiTrackEvent* trackEvent, double globalStart, std::uint8_t playMode) const {
    MMidiTrack* track = trackEvent->getMidiTrack();
    if (!track) return;
    const int bank = trackEvent->getBank();
    const int program = trackEvent->getProgram();
    const int channel = track->getMidiChannel();
    if (const PMidiInstrument* instrument = track->findInstrument()) {
        if (bank >= 0) sendThrough(track, instrument->createBankSelect(channel, bank), globalStart, playMode);
        if (program >= 0)
            sendThrough(track, instrument->createProgramChange(channel, std::max(bank, 0), program), globalStart,
                        playMode);
        return;
    }
    if (bank >= 0) {
        sendThrough(track, new PMidiEvent(PMidiEvent::controllerType, PMidiEvent::bankSelectLsbController, bank & 0x7F),
                    globalStart, playMode);
        sendThrough(track,
                    new PMidiEvent(PMidiEvent::controllerType, PMidiEvent::bankSelectController, (bank >> 7) & 0x7F),
                    globalStart, playMode);
    }
    if (program >= 0)
        sendThrough(track, new PMidiEvent(PMidiEvent::programChangeType, program & 0x7F, 0), globalStart, playMode);
}

void MMidiPlayer::cycleJumpAt(double time) {
    forEachSource([time](MTrack* track) {
        if (track->isKindOf("MMidiTrack")) static_cast<MMidiTrack*>(track)->resendChaseState(time);
    });
}

// Transport listener ----------------------------------------------------------------

bool MMidiPlayer::start() {
    forEachSource([](MTrack* track) {
        if (track->isKindOf("MMidiTrack")) static_cast<MMidiTrack*>(track)->start();
    });
    return MPlayer::start();
}

bool MMidiPlayer::stop() {
    const bool stopped = MPlayer::stop();
    if (!hasOption(resetAtStopOption)) return stopped;
    forEachSource([](MTrack* track) {
        if (track->isKindOf("MMidiTrack")) static_cast<MMidiTrack*>(track)->sendAllNotesOff();
    });
    return stopped;
}

// The chase lists end holding the state at the left locator, which every cycle jump sends again.
bool MMidiPlayer::locate(const TTime&) {
    const TGTransport* transport = TGTransport::get();
    if (transport && isActive()) {
        FLockHolder holder(getLock());
        MPlayState copy = getPlayState();
        copy.cycleActive = false;
        advance(0.0, inSeconds(transport->getLeftLocator()), copy, collectMode);
    }
    refreshLengthAdjustment();
    return true;
}

// The walk that prepares a locate plays the first window: it takes the setup's correction first.
bool MMidiPlayer::prepareLocate(const TTime& position) {
    refreshLengthAdjustment();
    return MPlayer::prepareLocate(position);
}

void MMidiPlayer::catchUpSource(MTrack* track, double position) {
    if (!track || !track->isKindOf("MMidiTrack")) return;
    FLockHolder holder(getLock());
    MMidiTrack* const previous = std::exchange(onlyTrack, static_cast<MMidiTrack*>(track));
    MPlayer::catchUpSource(track, position);
    onlyTrack = previous;
}

double MMidiPlayer::getQueuedPosition() {
    FLockHolder holder(getLock());
    return getPlayState().position;
}

void MMidiPlayer::refreshLengthAdjustment() {
    const PMidiSetup* setup = PMidiSetup::getSetup();
    const double ticks = setup ? setup->lengthCorrection : defaultLengthAdjustmentTicks;
    lengthAdjustment.store(ticks / ticksPerSecond, std::memory_order_relaxed);
}

bool MMidiPlayer::hasOption(std::uint32_t option) const {
    const PMidiSetup* setup = PMidiSetup::getSetup();
    return ((setup ? setup->getFlags() : setupOptions.load(std::memory_order_relaxed)) & option) != 0;
}
