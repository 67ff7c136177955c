// Playback of an automation track: the player's ramps wait in the track's queue until the
// engine's feeder plays them; at a locate each parameter gets the value due there at once
// and the rest of a ramp it stands in.

#include "automation/MAutomationTrack.h"

#include "automation/MAutomationPlayer.h"
#include "collect/FSharedHolder.h"
#include "devices/PController.h"
#include "devices/PParamEvent.h"
#include "transport/TGTransport.h"

namespace {

constexpr std::int32_t chaseKind { 1 };
// The event kind a controller applies at once instead of queueing it for its time.
constexpr std::int32_t atOnceKind { 1 };

bool isChase(const PEvent& event) {
    return event.getWord1() == chaseKind;
}

void makeStep(PParamEvent& event) {
    event.setEndValue(event.getStartValue());
    event.setLength(0.0);
}

}  // namespace

// A chase event replaces the parameter's earlier one; others join the queue in start order.
void MAutomationTrack::queueEvent(PEvent* event) {
    auto* ramp = dynamic_cast<PParamEvent*>(event);
    if (ramp == nullptr) return;
    FLockHolder holder(getLock());
    MAutoParamEntry* entry = parameters.entryOf(ramp->getTag());
    if (isChase(*ramp) && entry == nullptr) {
        MAutoParamEntry added;
        added.tag = ramp->getTag();
        added.value = ramp->getStartValue();
        ramp->retain();
        added.pendingChase = ramp;
        parameters.insert(added);
        return;
    }
    if (entry != nullptr && entry->has(MAutoParamEntry::muted)) return;
    if (entry != nullptr && entry->has(MAutoParamEntry::switchKind)) makeStep(*ramp);
    if (!isChase(*ramp)) {
        getQueue().insertSorted(ramp);
        return;
    }
    ramp->retain();
    if (entry->pendingChase != nullptr) entry->pendingChase->release();
    entry->pendingChase = ramp;
}

// Each parameter plays the value due at the position at once; the rest of a ramp it stands
// in is played by the feeder.
void MAutomationTrack::chase(double position) {
    FLockHolder holder(getLock());
    for (int i = 0; i < parameters.getCount(); ++i) {
        MAutoParamEntry& entry = parameters.at(i);
        if (entry.has(MAutoParamEntry::muted)) continue;
        FSharedHolder<PParamEvent> due(entry.pendingChase);
        entry.pendingChase = nullptr;
        if (!due) {
            due.reset(new PParamEvent(position, entry.tag, entry.value));
            due->setWord1(chaseKind);
        }
        const bool changes = due->getStartValue() != due->getEndValue();
        if (due->getStart() < position && changes) due->moveStartKeepEnd(position - due->getStart());
        // The value due is there before anything plays: the transport may stand still, and a
        // start without a locate would leave the parameter where it rested until its next point.
        due->setKind(atOnceKind);
        automation.playEvent(due.get());
        due->setKind(0);
        if (due->getEnd() > position && changes) {
            due->setWord1(0);
            getQueue().insertSorted(due.get());
        }
    }
}

void MAutomationTrack::relocate() {
    clearQueue();
    // Without a bound controller there is nothing to play to.
    PController* controller = automation.getController();
    if (controller == nullptr) return;
    controller->automationStopped();
    const TGTransport* transport = TGTransport::get();
    if (MAutomationPlayer* player = MAutomationPlayer::get())
        player->locateSource(this, transport != nullptr ? transport->getClockPositionSeconds() : 0.0);
    controller->automationStarted();
}

void MAutomationTrack::setParameterMuted(std::int32_t tag, bool on) {
    if (findParameter(tag) < 0) return;
    setFlagOf(tag, MAutoParamEntry::muted, on);
    relocate();
}

void MAutomationTrack::sendAllValues(double time) {
    FLockHolder holder(recursiveLock);
    for (int i = 0; i < parameters.getCount(); ++i) {
        FSharedHolder<PParamEvent> value(new PParamEvent(time, parameters.at(i).tag, parameters.at(i).value));
        queueEvent(value.get());
    }
}

void MAutomationTrack::clearQueue() {
    MTrack::clearQueue();
    FLockHolder holder(getLock());
    getQueue().removeAll();
    for (int i = 0; i < parameters.getCount(); ++i) {
        MAutoParamEntry& entry = parameters.at(i);
        if (entry.pendingChase != nullptr) entry.pendingChase->release();
        entry.pendingChase = nullptr;
    }
}

// Plays the queued ramps that start before the end of the block (engine thread).
void MAutomationTrack::playDue(double until) {
    const TGTransport* transport = TGTransport::get();
    MAutomationPlayer* player = MAutomationPlayer::get();
    if (transport != nullptr && player != nullptr && transport->isOffline())
        player->advanceTo(until + MAutomationPlayer::lookAhead);
    FLockHolder holder(getLock());
    while (PEvent* first = getQueue().firstEvent()) {
        if (!(first->getStart() < until)) break;
        FSharedHolder<PEvent> due(first);
        first->retain();
        getQueue().remove(first);
        automation.playEvent(due.get());
    }
}
