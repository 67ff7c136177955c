// Recording into an automation track: each reported value becomes a point; a touch (the
// user holding a control) collects its points and the points it replaces into one undo
// step, with an anchor point that brings the old curve back where the touch ends.

#include "automation/MAutomationTrack.h"

#include "automation/MAutoListNode.h"
#include "automation/MAutoReduction.h"
#include "automation/MAutomationPlayer.h"
#include "automation/MParamEvent.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MContext.h"
#include "engine/MEventList.h"
#include "engine/MInsertCommand.h"
#include "engine/MMacroCommand.h"
#include "engine/MRemoveCommand.h"
#include "engine/MRoot.h"
#include "gui/application/UController.h"
#include "transport/TGTransport.h"

#include <vector>

namespace {

void drop(MParamEvent*& event) {
    if (event != nullptr) event->release();
    event = nullptr;
}

}  // namespace

void MAutomationTrack::setPlayContext(MContext* context) {
    if (context != nullptr) context->retain();
    playContext.reset(context);
}

MAutoListNode* MAutomationTrack::recordingList() const {
    return playContext ? dynamic_cast<MAutoListNode*>(playContext->getNode()) : nullptr;
}

void MAutomationTrack::setWriting(bool on) {
    FLockHolder holder(recursiveLock);
    if (on) {
        MAutomationPlayer* player = MAutomationPlayer::get();
        if (!playContext && player != nullptr) playContext.reset(player->createPlayContext(this));
        // The first tick of writing ends what a stop before it left waiting.
        writing = UController::get() != nullptr;
        wantIdleTick();
        return;
    }
    writing = false;
    leaveIdleTick();
    playContext.reset();
}

void MAutomationTrack::wantIdleTick() {
    if (!writing || idleJoined.exchange(true)) return;
    if (UController* controller = UController::get()) controller->addIdleTask(this);
}

void MAutomationTrack::leaveIdleTick() {
    if (!idleJoined) return;
    if (UController* controller = UController::get()) controller->removeIdleTask(this);
    idleJoined = false;
}

int MAutomationTrack::handleMessage(FMessage* message) {
    if (message == nullptr || !message->isId(idleMessage)) return MTrack::handleMessage(message);
    leaveIdleTick();
    finishTouches();
    // Views learn of it here, on the GUI thread, and not from the thread that recorded.
    if (firstPointsWritten.exchange(false)) changed(firstPointsMessage);
    return 1;
}

void MAutomationTrack::stop() {
    const TGTransport* transport = TGTransport::get();
    stopPosition = transport != nullptr ? transport->getClockPositionSeconds() : 0.0;
    clearQueue();
    cyclePass = 0;
    stopPending = true;
    wantIdleTick();
}

// A touch still open when the transport stopped ends at the stop position with its last value.
void MAutomationTrack::finishTouches() {
    if (!stopPending.exchange(false)) return;
    FLockHolder holder(recursiveLock);
    for (int i = 0; i < parameters.getCount(); ++i) {
        const MAutoParamEntry& entry = parameters.at(i);
        if (entry.touchCommand != nullptr && entry.lastRecorded != nullptr)
            recordValue(stopPosition, entry.tag, entry.lastRecorded->getValue(), false);
    }
}

void MAutomationTrack::recordValue(double time, std::int32_t tag, float value, bool touching) {
    if (!playContext || recordingList() == nullptr) return;
    FLockHolder holder(recursiveLock);
    // A parameter without points plays its entry value: the last value its control reported
    // before writing began, which is what was heard up to this first point.
    const MAutoParamEntry* known = parameters.entryOf(tag);
    const bool heardBefore = known != nullptr && known->has(MAutoParamEntry::noData);
    const float valueBefore = heardBefore ? known->value : value;
    if (known == nullptr) addParameter(tag, value);
    MAutoParamEntry* entry = parameters.entryOf(tag);
    if (entry == nullptr) return;
    if (entry->has(MAutoParamEntry::noData)) {
        firstPointsWritten = true;
        wantIdleTick();
    }
    entry->setFlag(MAutoParamEntry::noData, false);
    auto* point = new MParamEvent(time, tag, value, touching);
    if (time <= 0) entry->value = value;
    const bool wasTouching = entry->has(MAutoParamEntry::touching);
    point->setStart(foldIntoCycle(time, *point, wasTouching));
    if (wasTouching)
        continueTouch(*entry, point, heldInTouch(*entry, *point));
    else if (point->isTouching())
        beginTouch(*entry, point, heldBefore(*point, heardBefore, valueBefore));
    else
        insertAlone(point);
}

// A control reports only when its value changes, and what was heard was the old value up
// to that moment. Where the old value was held for a while before the change, a point at
// the change's time carries it, so that playback holds it there instead of gliding from
// the previous point to the new value. Moves reported in quick succession need none.
MParamEvent* MAutomationTrack::heldInTouch(const MAutoParamEntry& entry, const MParamEvent& point) {
    const MParamEvent* last = entry.lastRecorded;
    if (last == nullptr || entry.lastWrittenValue == point.getValue()) return nullptr;
    if (point.getStart() - last->getStart() < holdGap) return nullptr;
    return new MParamEvent(point.getStart(), point.getTag(), entry.lastWrittenValue, point.isTouching());
}

// Where a touch begins the value held is the curve's at its time; before the first point of
// a parameter it is the value heard before writing began, when one was reported.
MParamEvent* MAutomationTrack::heldBefore(const MParamEvent& point, bool heardBefore, float valueBefore) {
    const MParamEvent* previous = nullptr;
    const MParamEvent* next = nullptr;
    for (MParamEvent* candidate : MAutoReduction::pointsOf(*recordingList(), point.getTag())) {
        if (candidate->getStart() > point.getStart()) {
            next = candidate;
            break;
        }
        previous = candidate;
    }
    float held = valueBefore;
    if (previous != nullptr) {
        if (point.getStart() - previous->getStart() < holdGap) return nullptr;
        held = previous->getValue();
        if (next != nullptr && next->getStart() > previous->getStart())
            held = static_cast<float>(held + (point.getStart() - previous->getStart()) * (next->getValue() - held) /
                                                 (next->getStart() - previous->getStart()));
    } else if (!heardBefore) {
        return nullptr;
    }
    if (held == point.getValue()) return nullptr;
    return new MParamEvent(point.getStart(), point.getTag(), held, point.isTouching());
}

// Beyond the right locator a value of the current pass folds back into the cycle; the
// first value of a new pass is written at the right locator and ends the touch.
double MAutomationTrack::foldIntoCycle(double time, MParamEvent& point, bool wasTouching) {
    const TGTransport* transport = TGTransport::get();
    if (transport == nullptr || !transport->isCycleActive()) return playContext->toLocal(time);
    const double left = transport->getLeftLocator().getValue();
    const double right = transport->getRightLocator().getValue();
    const double length = right - left;
    if (time <= right || length <= 0) return playContext->toLocal(time);
    const int pass = static_cast<int>((time - left) / length);
    if (pass == cyclePass) return playContext->toLocal(time - length * pass);
    if (wasTouching) point.setFlag(MParamEvent::touchFlag, false);
    cyclePass = pass;
    return playContext->toLocal(right);
}

void MAutomationTrack::beginTouch(MAutoParamEntry& entry, MParamEvent* point, MParamEvent* hold) {
    MAutoListNode* list = recordingList();
    entry.setFlag(MAutoParamEntry::touching | MAutoParamEntry::touchOpen, true);
    entry.touchCommand = new MMacroCommand;
    entry.touchCommand->setState(MCommand::doneState);
    drop(entry.anchor);
    entry.anchor = list->interpolateAt(*point, nullptr);
    if (hold != nullptr) entry.touchCommand->doAndAppend(new MInsertCommand(hold, list));
    entry.touchCommand->doAndAppend(new MInsertCommand(point, list));
    if (entry.anchor != nullptr) {
        entry.anchor->retain();
        entry.touchCommand->doAndAppend(new MInsertCommand(entry.anchor, list));
    }
    entry.lastRecorded = point;
    entry.lastWrittenValue = point->getValue();
}

void MAutomationTrack::continueTouch(MAutoParamEntry& entry, MParamEvent* point, MParamEvent* hold) {
    MAutoListNode* list = recordingList();
    const bool anchorMoves = entry.anchor != nullptr && list->interpolateAt(*point, entry.anchor) != nullptr;
    if (entry.anchor != nullptr && !anchorMoves) drop(entry.anchor);
    const bool anchorOut = anchorMoves && moveAnchor(*list, *entry.anchor, false);
    if (hold != nullptr) entry.touchCommand->doAndAppend(new MInsertCommand(hold, list));
    entry.touchCommand->doAndAppend(new MInsertCommand(point, list));
    if (anchorOut) moveAnchor(*list, *entry.anchor, true);
    removeOvertaken(entry, *point, hold);
    entry.lastRecorded = point;
    entry.lastWrittenValue = point->getValue();
    if (!point->isTouching()) endTouch(entry);
}

// The anchor leaves the list while the new point goes in, and comes back at its new time;
// the list's reference travels with it.
bool MAutomationTrack::moveAnchor(MAutoListNode& list, MParamEvent& anchor, bool in) {
    FSharedHolder<MAccessor> accessor(list.createAccessor(MAccessor::writeMode));
    if (!accessor) return false;
    return in ? accessor->insert(&anchor) : accessor->remove(&anchor);
}

// The points of the tag between the last recorded one and the new one are overwritten.
void MAutomationTrack::removeOvertaken(MAutoParamEntry& entry, const MParamEvent& point, const MParamEvent* hold) {
    std::vector<MParamEvent*> overtaken;
    const MEvent* from = entry.lastRecorded;
    for (const MEvent* event = from ? MEventList::following(from) : nullptr; event && event != &point;
         event = MEventList::following(event)) {
        const auto* candidate = dynamic_cast<const MParamEvent*>(event);
        if (candidate != nullptr && candidate->getTag() == point.getTag() && candidate != entry.anchor &&
            candidate != hold)
            overtaken.push_back(const_cast<MParamEvent*>(candidate));
    }
    MAutoListNode* list = recordingList();
    for (MParamEvent* event : overtaken) entry.touchCommand->doAndAppend(new MRemoveCommand(event, list));
}

// One undo step per touch; the touch's points are thinned before it is recorded.
void MAutomationTrack::endTouch(MAutoParamEntry& entry) {
    MMacroCommand* touch = entry.touchCommand;
    touch->performDone(writeTitle, playContext->getRoot(), true);
    {
        auto* reduction = new MMacroCommand;
        if (MAutoReduction::reduceTag(*recordingList(), entry.tag, getReductionMode(entry.tag), *reduction)) {
            reduction->execute();
            touch->append(reduction);
            touch->cancelInsertRemovePairs();
        } else {
            reduction->release();
        }
    }
    touch->release();
    entry.touchCommand = nullptr;
    entry.setFlag(MAutoParamEntry::touching | MAutoParamEntry::touchOpen, false);
    drop(entry.anchor);
    entry.lastRecorded = nullptr;
}

void MAutomationTrack::insertAlone(MParamEvent* point) {
    FSharedHolder<MInsertCommand> insert(new MInsertCommand(point, recordingList()));
    insert->perform(writeTitle, playContext->getRoot());
}
