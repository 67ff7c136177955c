#include "midi/MMidiPlayer.h"

#include "collect/FSharedHolder.h"
#include "midi/MMidiEvent.h"
#include "midi/MMidiTrack.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/PMidiEvent.h"
#include "midi/PMidiInstrument.h"
#include "midi/PMidiString.h"

#include <algorithm>

MMidiPlayer::MMidiPlayer() {
    if (!current) current = this;
}

MMidiPlayer::~MMidiPlayer() {
    if (current == this) current = nullptr;
}

void MMidiPlayer::addSource(MMidiTrack* track) {
    FLockHolder hold(lock);
    if (std::find(sources.begin(), sources.end(), track) == sources.end()) sources.push_back(track);
}

void MMidiPlayer::removeSource(MMidiTrack* track) {
    FLockHolder hold(lock);
    sources.erase(std::remove(sources.begin(), sources.end(), track), sources.end());
}

int MMidiPlayer::getSourceCount() const {
    FLockHolder hold(lock);
    return static_cast<int>(sources.size());
}

bool MMidiPlayer::acceptsTrack(const CmObject* trackEvent) {
    return trackEvent && trackEvent->isKindOf("MMidiTrackEvent");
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
    FLockHolder hold(lock);
    for (MMidiTrack* track : sources) track->resendChaseState(time);
}

bool MMidiPlayer::start() {
    FLockHolder hold(lock);
    for (MMidiTrack* track : sources) track->start();
    return true;
}

bool MMidiPlayer::locate(const TTime&) {
    lengthAdjustment.store(defaultLengthAdjustmentTicks / ticksPerSecond, std::memory_order_relaxed);
    return true;
}
