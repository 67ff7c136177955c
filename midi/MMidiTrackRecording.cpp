// MMidiTrack: recording what arrives at the input into a new part while the
// transport is punched in.

#include "midi/MMidiTrack.h"

#include "engine/MAccessor.h"
#include "engine/MInsertCommand.h"
#include "engine/MListNode.h"
#include "engine/MMacroCommand.h"
#include "engine/MRemoveCommand.h"
#include "engine/MRemoveOverlapsPostCommand.h"
#include "engine/MRoot.h"
#include "midi/MMidiPlayer.h"
#include "midi/MMidiQuantize.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/MMidiTrackRecording.h"
#include "midi/PMidiEvent.h"
#include "midi/PMidiFilterSetup.h"
#include "midi/PMidiSetup.h"
#include "storage/FDefaultPool.h"
#include "transport/TGTransport.h"
#include "transport/TTimeDomain.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* recordPartName { "Record" };
// Parts that overlap by less than this are left apart when merging.
constexpr double mergeOverlap { 0.0001 };
constexpr const char* eventEditSection { "PEventEdit" };
constexpr const char* deleteOverlapsKey { "Delete Overlaps" };

using Recording = MMidiTrackRecording;

struct Cycle {
    bool on { false };
    double left { 0.0 };
    double right { 0.0 };
    double length() const { return right - left; }
};

Cycle currentCycle() {
    const TGTransport* transport = TGTransport::get();
    if (!transport || !transport->isCycleActive()) return {};
    Cycle cycle { true, transport->getLeftLocator().getValueIn(TTimeDomain::secondsDomain),
                  transport->getRightLocator().getValueIn(TTimeDomain::secondsDomain) };
    if (cycle.length() <= 0.0) cycle.on = false;
    return cycle;
}

// A song time folded into the first lap of the cycle, and its lap.
double fold(const Cycle& cycle, double time, std::int32_t* lap = nullptr) {
    if (lap) *lap = 0;
    if (!cycle.on || time <= cycle.left) return time;
    const double laps = std::floor((time - cycle.left) / cycle.length());
    if (lap) *lap = static_cast<std::int32_t>(laps);
    return time - laps * cycle.length();
}

// The song time of an input message, unfolded.
double songTimeOf(const PMidiEvent* item) {
    const TGTransport* transport = TGTransport::get();
    return transport ? transport->toTransportTime(item->getStart()) : item->getStart();
}

bool isNoteEnd(const PMidiEvent* item) {
    return item->isNoteOff() || (item->isNoteOn() && item->getData2() == 0);
}

MListNode* listOf(MEvent* event) {
    return event ? dynamic_cast<MListNode*>(event->getNode()) : nullptr;
}

bool deletesOverlaps() {
    std::int32_t on = 0;
    return FDefaultPool::getGlobal()->readInt(eventEditSection, deleteOverlapsKey, on) && on != 0;
}

}  // namespace

MMidiTrackRecording& MMidiTrack::recordState() const {
    return *recording;
}

bool MMidiTrack::isRecording() const {
    std::lock_guard<std::recursive_mutex> hold(recording->lock);
    return recording->part.get() != nullptr;
}

MMidiPartEvent* MMidiTrack::getRecordPart() const {
    std::lock_guard<std::recursive_mutex> hold(recording->lock);
    return recording->part.get();
}

void MMidiTrack::listenForRecording(bool on) {
    TGTransport* transport = TGTransport::get();
    if (!transport || recording->listening == on) return;
    recording->listening = on;
    if (on) {
        transport->addRecordListener(this);
    } else {
        transport->removeRecordListener(this);
    }
}

void MMidiTrack::punchIn(double time) {
    recordStart(time);
}

void MMidiTrack::punchOut(double time) {
    recordStop(time);
}

// ---- Input ---------------------------------------------------------------------------------

bool MMidiTrack::recordInput(PMidiEvent* item) {
    Recording& state = *recording;
    std::lock_guard<std::recursive_mutex> hold(state.lock);
    const PMidiSetup* setup = PMidiSetup::getSetup();
    const bool recordFiltered = setup && setup->getFilter().isRecordFiltered(item->getStatus());
    if (!state.part || recordFiltered) {
        if (thruApplies()) holdForThru(item);
        return false;
    }
    FSharedHolder<MMidiEvent> event(MMidiEvent::createFromMessage(item));
    if (!event) return true;
    auto* note = dynamic_cast<MMidiNote*>(event.get());
    const bool fresh = note && item->isNoteOn() && item->getData2() > 0 && note->getLength() == 0.0;
    const bool overwrite = setup && setup->hasFlag(PMidiSetup::cycleRecordOverwrite);
    bool overwriting = false;
    if (overwrite && (fresh || !item->isNoteOn()) && state.overwriteState != Recording::noNewLap) {
        resyncWithoutPart();
        state.overwriteState = Recording::noNewLap;
        overwriting = true;
    }
    trackHeldNote(item);
    if (thruApplies() && passesThru(item)) thru(item);

    const Cycle cycle = currentCycle();
    MContext* context = state.partContext.get();
    const double start = fold(cycle, songTimeOf(item));
    if (isNoteEnd(item)) {
        closeHeldNote(item->getData1(), start, item->isNoteOff() ? item->getData2() : 0);
        return true;
    }
    context->setStart(event.get(), start);
    if (note && note->getLength() > 0.0)
        context->setEnd(event.get(), fold(cycle, songTimeOf(item) + item->getLength()));
    if (fresh && setup && setup->hasFlag(PMidiSetup::autoQuantizeInRecord)) quantizeRecorded(note);
    if (overwriting) removeOverwritten(context->getStart(event.get()));
    MListNode* list = listOf(state.part.get());
    if (!list) return true;
    if (!note && overwrite && cycle.on) {
        if (MDataNode* trackNode = context->getTrackNode())
            trackNode->extendRange(state.lastTime, context->getEnd(state.part.get()), true);
    }
    event->retain();
    list->insertEvent(event.get());
    if (fresh) state.held.emplace_back(static_cast<MMidiNote*>(event.get()));
    if (fresh) note->retain();
    list->deferChanged(1);
    return true;
}

// Outside a recording the notes that thru holds are kept as notes with their
// start in song seconds, so that a recording starting while they sound takes them in.
void MMidiTrack::holdForThru(const PMidiEvent* item) {
    Recording& state = *recording;
    if (isNoteEnd(item)) {
        std::erase_if(state.held,
                      [&](const FSharedHolder<MMidiNote>& held) { return held->getData1() == item->getData1(); });
        return;
    }
    if (!item->isNoteOn()) return;
    FSharedHolder<MMidiEvent> event(MMidiEvent::createFromMessage(item));
    auto* note = dynamic_cast<MMidiNote*>(event.get());
    if (!note) return;
    note->setStart(songTimeOf(item));
    note->retain();
    state.held.emplace_back(note);
}

void MMidiTrack::quantizeRecorded(MMidiNote* note) {
    PMidiSetup* setup = PMidiSetup::getSetup();
    MMidiQuantize* quantize = setup ? setup->getQuantize() : nullptr;
    MContext* context = recording->partContext.get();
    const MRoot* root = context ? context->getRoot() : nullptr;
    if (!quantize || !root) return;
    const double ticks = context->secondsToTicks(context->getStart(note));
    const double quantized = quantize->quantize(ticks, root->getSignatureTrack(), MMidiQuantize::nearestLine);
    note->moveStartKeepPlayed(context->toLocal(context->ticksToSeconds(quantized)));
}

// The part falls silent while the track drops what it queued from the lap
// being replaced.
void MMidiTrack::resyncWithoutPart() {
    MMidiPartEvent* part = recording->part.get();
    if (!part) return;
    part->setMuted(true);
    reschedule();
    part->setMuted(false);
}

void MMidiTrack::removeOverwritten(double start) {
    Recording& state = *recording;
    MListNode* list = listOf(state.part.get());
    MContext* context = state.partContext.get();
    if (!list || !context) return;
    std::vector<MEvent*> doomed;
    {
        FSharedHolder<MAccessor> accessor(list->createAccessor(MAccessor::readMode));
        for (accessor->first(); !accessor->isDone();) {
            MEvent* event = accessor->next();
            const bool held = std::any_of(state.held.begin(), state.held.end(),
                                          [&](const FSharedHolder<MMidiNote>& note) { return note.get() == event; });
            if (held) continue;
            const double eventStart = context->getStart(event);
            const double length = context->getLength(event);
            if (eventStart > start || (eventStart <= start && start < eventStart + length / 2.0))
                doomed.push_back(event);
        }
    }
    for (MEvent* event : doomed) {
        list->extendRangeByEvent(event, true);
        if (list->removeEvent(event)) event->release();
    }
}

// ---- Held notes ------------------------------------------------------------------------

void MMidiTrack::closeHeldNote(int key, double time, std::uint8_t velocity) {
    Recording& state = *recording;
    const auto found = std::find_if(state.held.begin(), state.held.end(),
                                    [&](const FSharedHolder<MMidiNote>& note) { return note->getData1() == key; });
    if (found == state.held.end()) return;
    FSharedHolder<MMidiNote> note(std::move(*found));
    state.held.erase(found);
    MContext* context = state.partContext.get();
    MListNode* list = listOf(state.part.get());
    if (!context || !list || note->getParent() != list) return;
    MRoot* root = context->getRoot();
    if (root) root->getTreeLock().lockWrite();
    const double played =
        context->getStart(note.get()) + context->toGlobal(note->getStartShift()) - context->toGlobal(0.0);
    // A quantized note keeps the length played from its played start.
    if (time > played) {
        context->setLength(note.get(), time - played);
    } else if (const Cycle cycle = currentCycle(); cycle.on) {
        double z = played;
        if (time - cycle.left > cycle.right - z || z >= cycle.right) {
            list->removeEvent(note.get());
            context->setStart(note.get(), context->getStart(note.get()) - cycle.length());
            z -= cycle.length();
            list->insertEvent(note.get());
        }
        context->setLength(note.get(), (time - cycle.left) + (cycle.right - z));
    } else {
        const PMidiSetup* setup = PMidiSetup::getSetup();
        const MMidiQuantize* quantize = setup ? const_cast<PMidiSetup*>(setup)->getQuantize() : nullptr;
        double end = time;
        if (quantize && root) {
            const double ticks = quantize->quantize(context->secondsToTicks(played), root->getSignatureTrack(),
                                                    MMidiQuantize::lineAfter);
            end = context->ticksToSeconds(ticks);
        }
        context->setLength(note.get(), std::max(0.0, end - played));
    }
    if (root) root->getTreeLock().unlockWrite();
    note->setData3(velocity);
    list->extendRangeByEvent(note.get(), true);
    list->deferChanged(1);
}

// ---- Start, step, stop -----------------------------------------------------------------------

bool MMidiTrack::recordStart(double time) {
    Recording& state = *recording;
    std::lock_guard<std::recursive_mutex> hold(state.lock);
    MContext* context = playContext.get();
    MListNode* trackList = context ? dynamic_cast<MListNode*>(context->getNode()) : nullptr;
    MRoot* root = context ? context->getRoot() : nullptr;
    if (!trackList || !root || state.part || state.macro) return false;
    auto* trackEvent = dynamic_cast<MMidiTrackEvent*>(context->getTrackEvent());
    const CmText* trackName = trackEvent ? trackEvent->getName() : nullptr;
    const char* name = trackName && trackName->getLength() > 0 ? trackName->getChars() : recordPartName;
    FSharedHolder<MMidiPartEvent> part(new MMidiPartEvent(name, context->getTimeDomain()));

    const Cycle cycle = currentCycle();
    double start = time;
    state.lap = 0;
    if (cycle.on && start > cycle.left) start = fold(cycle, start, &state.lap);
    state.lastTime = start;
    state.overwriteState = Recording::noNewLap;
    context->setStart(part.get(), start);
    part->setDisabled(true);
    if (trackEvent) trackEvent->alignStartToLeftLocator(part.get(), context);
    part->setPriority(trackList->nextPriority());

    state.macro = root->beginRecordMacro();
    part->retain();
    auto* insert = new MInsertCommand(part.get(), trackList);
    insert->execute();
    state.macro->append(insert);
    state.part = std::move(part);
    state.partContext.reset(new MContext(context, state.part.get()));

    MListNode* list = listOf(state.part.get());
    for (FSharedHolder<MMidiNote>& held : state.held) {
        if (!list || held->getParent()) continue;
        const double heldStart = held->getStart();
        const double end = heldStart + held->getLength();
        state.partContext->setStart(held.get(), std::max(start, heldStart));
        state.partContext->setEnd(held.get(), std::max(end, std::max(start, heldStart)));
        held->retain();
        list->insertEvent(held.get());
    }
    return true;
}

void MMidiTrack::recordStep(double time) {
    Recording& state = *recording;
    std::lock_guard<std::recursive_mutex> hold(state.lock);
    MMidiPartEvent* part = state.part.get();
    MContext* context = state.partContext.get();
    MContext* trackContext = playContext.get();
    if (!part || !context || !trackContext) return;
    const PMidiSetup* setup = PMidiSetup::getSetup();
    const bool overwrite = setup && setup->hasFlag(PMidiSetup::cycleRecordOverwrite);
    const Cycle cycle = currentCycle();
    double a = time;
    if (cycle.on && a > cycle.left) {
        std::int32_t lap = 0;
        a = fold(cycle, a, &lap);
        if (lap > state.lap) {
            state.lap = lap;
            state.overwriteState = state.held.empty() ? Recording::newLap
                                   : overwrite        ? Recording::newLapWithHeldNotes
                                                      : Recording::newLap;
        }
    }
    bool moved = false;
    for (FSharedHolder<MMidiNote>& held : state.held) {
        if (held->getParent() != listOf(part)) continue;
        const double heldStart = context->getStart(held.get());
        if (state.overwriteState != Recording::newLapWithHeldNotes || heldStart <= a) {
            if (a > heldStart) context->setEnd(held.get(), a);
            continue;
        }
        if (a - cycle.left > cycle.right - heldStart) {
            MListNode* list = listOf(part);
            list->removeEvent(held.get());
            context->setStart(held.get(), cycle.left);
            context->setEnd(held.get(), a);
            list->insertEvent(held.get());
            moved = true;
        }
    }
    if (moved) {
        state.overwriteState = Recording::noNewLap;
        if (removeAllButHeld()) {
            resyncWithoutPart();
            for (const FSharedHolder<MMidiNote>& held : state.held) {
                FSharedHolder<PMidiEvent> again(held->createMessage());
                if (again) thru(again.get());
            }
        }
    } else if (state.overwriteState == Recording::newLapWithHeldNotes && state.held.empty()) {
        state.overwriteState = Recording::newLap;
    }
    const double reach = cycle.on && a < state.lastTime ? cycle.right : a;
    if (reach > trackContext->getEnd(part)) trackContext->setEnd(part, reach);
    if (MDataNode* trackNode = trackContext->getNode()) {
        trackNode->extendRange(std::min(state.lastTime, a), std::max(state.lastTime, reach), true);
        trackNode->deferChanged(1);
    }
    state.lastTime = a;
}

bool MMidiTrack::removeAllButHeld() {
    Recording& state = *recording;
    MListNode* list = listOf(state.part.get());
    if (!list) return false;
    std::vector<MEvent*> doomed;
    {
        FSharedHolder<MAccessor> accessor(list->createAccessor(MAccessor::readMode));
        for (accessor->first(); !accessor->isDone();) {
            MEvent* event = accessor->next();
            if (std::none_of(state.held.begin(), state.held.end(),
                             [&](const FSharedHolder<MMidiNote>& note) { return note.get() == event; }))
                doomed.push_back(event);
        }
    }
    for (MEvent* event : doomed)
        if (list->removeEvent(event)) event->release();
    return !doomed.empty();
}

void MMidiTrack::recordStop(double time) {
    Recording& state = *recording;
    std::lock_guard<std::recursive_mutex> hold(state.lock);
    if (!state.part) return;
    recordStep(time);
    // The notes end here; the instrument that heard them through thru hears them end too.
    // Where the input driver echoes the input itself (direct thru), the track's own echo
    // is skipped, so the note-off goes straight to the output: the key is still down.
    for (const FSharedHolder<MMidiNote>& held : state.held) {
        FSharedHolder<PMidiEvent> release(new PMidiEvent(PMidiEvent::noteOffType, held->getData1(), 0));
        release->setChannel(static_cast<std::uint8_t>(channel >= 0 ? channel : held->getChannel()));
        if (directThru)
            sendNow(release.get());
        else
            thru(release.get());
    }
    state.held.clear();
    MContext* context = playContext.get();
    MMidiPartEvent* part = state.part.get();
    auto* trackEvent = context ? dynamic_cast<MMidiTrackEvent*>(context->getTrackEvent()) : nullptr;
    if (trackEvent) trackEvent->alignEndToRightLocator(part, context);
    MListNode* trackList = context ? dynamic_cast<MListNode*>(context->getNode()) : nullptr;
    MRoot* root = context ? context->getRoot() : nullptr;
    const PMidiSetup* setup = PMidiSetup::getSetup();

    MListNode* list = listOf(part);
    if (!list || list->getEventCount() == 0) {
        if (trackList && part->getParent() == trackList && trackList->removeEvent(part)) part->release();
        dropInsertOf(part);
    } else if (trackList && setup && setup->hasFlag(PMidiSetup::mergeRecordParts) && mergeRecorded(trackList)) {
        // The merged part took the recorded one's place.
    } else {
        if (trackList && context && deletesOverlaps()) {
            auto* overlaps = new MRemoveOverlapsPostCommand(context, part);
            overlaps->execute();
            state.macro->append(overlaps);
        }
        part->setDisabled(false);
        part->setSelected(true);
    }
    if (trackList) trackList->deferChanged(1);
    state.part.reset();
    state.partContext.reset();
    MMacroCommand* macro = state.macro;
    state.macro = nullptr;
    if (root) root->endRecordMacro(macro);
}

void MMidiTrack::dropInsertOf(MEvent* part) {
    MMacroCommand* macro = recording->macro;
    if (!macro) return;
    std::vector<MCommand*> removed;
    macro->forEachCommandAffecting(nullptr, part, &removed);
    for (MCommand* command : removed) command->release();
}

// Every other part overlapping the growing merged part is glued to it in turn;
// then the recorded part leaves, the merged one comes in and the merged-away
// ones go, all in the record step.
bool MMidiTrack::mergeRecorded(MListNode* trackList) {
    Recording& state = *recording;
    MContext* context = playContext.get();
    MMidiPartEvent* recorded = state.part.get();
    FSharedHolder<MEvent> merged;
    MEvent* current = recorded;
    std::vector<MEvent*> mergedAway;
    std::vector<MEvent*> others;
    {
        FSharedHolder<MAccessor> accessor(trackList->createAccessor(MAccessor::readMode));
        for (accessor->first(); !accessor->isDone();) {
            MEvent* event = accessor->next();
            if (event != recorded && dynamic_cast<MMidiPartEvent*>(event)) others.push_back(event);
        }
    }
    for (MEvent* other : others) {
        const double start = context->getStart(current);
        const double end = context->getEnd(current);
        const double otherStart = context->getStart(other);
        const double otherEnd = context->getEnd(other);
        double overlap = -1.0;
        if (otherStart >= start && otherStart <= end) overlap = end - otherStart;
        if (otherStart < start && otherEnd >= start) overlap = otherEnd - start;
        if (overlap < mergeOverlap) continue;
        MEvent* glued = current->glue(context, other);
        if (!glued) continue;
        merged.reset(glued);
        current = glued;
        mergedAway.push_back(other);
    }
    if (!merged) return false;
    if (recorded->getParent() == trackList && trackList->removeEvent(recorded)) recorded->release();
    dropInsertOf(recorded);
    merged->setDisabled(false);
    merged->setSelected(true);
    merged->retain();
    const auto perform = [&](MCommand* command) {
        command->execute();
        state.macro->append(command);
    };
    perform(new MInsertCommand(merged.get(), trackList));
    for (MEvent* other : mergedAway) perform(new MRemoveCommand(other, trackList));
    return true;
}
