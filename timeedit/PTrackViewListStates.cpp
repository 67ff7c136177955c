// Commands that change a state of the selected events without moving them:
// muting (outside the undo history), virtual groups, edit locks and the
// overlap priority.

#include "collect/CmContainer.h"
#include "collect/CmIterator.h"
#include "collect/UTranslationRecord.h"
#include "engine/MCommandBatch.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MEditLockCommand.h"
#include "engine/MMacroCommand.h"
#include "engine/MMuteCommand.h"
#include "engine/MPriorityCommand.h"
#include "engine/MRoot.h"
#include "engine/MTrackEvent.h"
#include "engine/MVGroupCreateCommand.h"
#include "engine/MVGroupRemoveCommand.h"
#include "graphed/GAction.h"
#include "graphed/GSelection.h"
#include "timeedit/MLockValue.h"
#include "timeedit/PEventEdit.h"
#include "timeedit/PTrackView.h"
#include "timeedit/PTrackViewList.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

UTranslationRecord createGroupName { "Create Group" };
UTranslationRecord removeGroupName { "Remove Group" };
UTranslationRecord lockName { "Lock Events" };
UTranslationRecord unlockName { "Unlock Events" };
UTranslationRecord toFrontName { "To Front" };
UTranslationRecord toBackName { "Move to Back" };

constexpr double sameEdgeTolerance { 0.01 };

void addOnce(std::vector<MEvent*>& events, MEvent* event) {
    if (std::find(events.begin(), events.end(), event) == events.end()) events.push_back(event);
}

}  // namespace

// The members of the event's virtual group, or the event alone.
std::vector<MEvent*> PTrackViewList::groupOf(MEvent* event) const {
    MEditContext* context = const_cast<PTrackViewList*>(this)->getContext();
    MRoot* root = context ? context->getRoot() : nullptr;
    MEvent* group = root && event->hasFlag(MEvent::inVirtualGroupFlag) ? root->findVirtualGroupOf(event) : nullptr;
    MDataNode* members = group ? group->getNode() : nullptr;
    if (!members) return { event };
    std::vector<MEvent*> all;
    for (int index = 0; index < members->getEventCount(); ++index) all.push_back(members->getEventAt(index));
    return all;
}

// ---- Mute --------------------------------------------------------------------------------

int PTrackViewList::muteObjects(GAction* action, bool mute, bool query) {
    if (lanes.empty()) return -1;
    auto* object = dynamic_cast<MEvent*>(action->getObjectAttribute("Object"));
    if (object && !query) {
        FSharedHolder<MMacroCommand> macro(new MMacroCommand);
        for (MEvent* member : groupOf(object)) addMuteFor(*macro, member, mute);
        macro->execute();
        return 1;
    }
    std::vector<MEvent*> considered;
    const bool all = action->getIntAttribute("All") > 0;
    if (auto* objects = dynamic_cast<CmContainer*>(action->getObjectAttribute("Objects"))) {
        auto walk = objects->createIterator();
        while (!walk->isDone())
            if (auto* event = dynamic_cast<MEvent*>(walk->next()))
                for (MEvent* member : groupOf(event)) addOnce(considered, member);
    } else if (!all) {
        if (!eventSelection()) return -1;
        considered = selectedEvents();
    }
    const bool everything = all && !action->getObjectAttribute("Objects");
    if (query) {
        if (all || action->getObjectAttribute("Objects")) return 1;
        for (MEvent* event : considered)
            if (event->isMuted() != mute) return 1;
        return 0;
    }
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    for (PTrackView* lane : lanes) {
        if (!isEditableLane(lane)) continue;
        for (MEvent* event : lane->laneEvents())
            if (everything || std::find(considered.begin(), considered.end(), event) != considered.end())
                addMuteFor(*macro, event, mute);
    }
    macro->execute();
    return 1;
}

void PTrackViewList::addMuteFor(MMacroCommand& macro, MEvent* event, bool mute) {
    if (!event->canMute() || event->isMuted() == mute) return;
    PTrackView* lane = findTrackViewOfEvent(event);
    if (!isEditableLane(lane)) return;
    macro.append(new MMuteCommand(event, lane->getContext()->getNode(), mute));
}

// ---- Groups ------------------------------------------------------------------------------

int PTrackViewList::groupEvents(GAction* action, bool group, bool query) {
    MEditContext* context = getContext();
    GSelection* selection = getSelection();
    if (lanes.empty() || !context || !context->getRoot()) return -1;
    MRoot* root = context->getRoot();
    if (group) {
        if (!selection || selection->getCount() < 2) return -1;
        FSharedHolder<MVGroupCreateCommand> create(new MVGroupCreateCommand(root));
        bool any = false;
        for (PTrackView* lane : lanes) {
            if (!isEditableLane(lane)) continue;
            for (MEvent* event : lane->laneEvents()) {
                if (!event->isSelected() || event->hasFlag(MEvent::inVirtualGroupFlag | MEvent::markerFlag)) continue;
                if (query) return 1;
                create->addEvent(event);
                any = true;
            }
        }
        if (query || !any) return -1;
        create->performWithAction(action, getTranslatedString(&createGroupName), root);
        return 1;
    }
    std::vector<MEvent*> groups;
    for (MEvent* event : selectedEvents()) {
        MEvent* found = event->hasFlag(MEvent::inVirtualGroupFlag) ? root->findVirtualGroupOf(event) : nullptr;
        MDataNode* members = found ? found->getNode() : nullptr;
        if (members && members->getEventCount() > 0 && members->getEventAt(0) == event) addOnce(groups, found);
    }
    if (groups.empty()) return -1;
    if (query) return 1;
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    for (MEvent* found : groups) macro->append(new MVGroupRemoveCommand(root, found->getNode()->getEventAt(0)));
    macro->performWithActionIfNotEmpty(action, getTranslatedString(&removeGroupName), root);
    return 1;
}

// ---- Locks -------------------------------------------------------------------------------

int PTrackViewList::lockEvents(GAction* action, bool lock, bool query) {
    GSelection* selection = getSelection();
    MEditContext* context = getContext();
    if (!selection || lanes.empty() || !context) return -1;
    std::vector<std::pair<MEvent*, PTrackView*>> chosen;
    int current = 0;
    for (PTrackView* lane : lanes) {
        if (!lane->getTrack() || !lane->getContext() || isPointTrack(lane->getTrack())) continue;
        for (MEvent* event : lane->laneEvents()) {
            if (!event->isSelected() || (!lock && !event->isLocked())) continue;
            if (query) return 1;
            chosen.emplace_back(event, lane);
            current |= MLockValue::fromEventFlags(event->getFlags());
        }
    }
    if (chosen.empty()) return -1;
    int mask = 0;
    if (lock) {
        mask = current;
        if (!PEventEdit::askLockEvents(mask)) return -1;
    }
    MCommandBatch batch(context->getRoot(), nullptr, false);
    for (const auto& [event, lane] : chosen)
        batch.addCommand(new MEditLockCommand(event, lane->getContext()->getNode(), static_cast<std::uint16_t>(mask)));
    batch.performWithAction(action, getTranslatedString(mask != 0 ? &lockName : &unlockName));
    return 1;
}

// ---- Overlap priority --------------------------------------------------------------------

int PTrackViewList::changePriority(GAction* action, bool front, bool query) {
    GSelection* selection = eventSelection();
    MEditContext* context = getContext();
    if (lanes.empty() || !getSelection() || !context) return -1;
    if (!selection || selection->getCount() == 0) return -1;
    if (query) return 1;
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    std::vector<MEvent*> uncovered;
    for (PTrackView* lane : lanes) {
        if (isEditableLane(lane)) changeLanePriority(*macro, lane, front, uncovered);
    }
    macro->performWithActionIfNotEmpty(action, getTranslatedString(front ? &toFrontName : &toBackName),
                                       context->getRoot());
    if (!front) replaceSelection(uncovered);
    return 1;
}

void PTrackViewList::changeLanePriority(MMacroCommand& macro, PTrackView* lane, bool front,
                                        std::vector<MEvent*>& uncovered) {
    std::vector<MEvent*> all = lane->laneEvents();
    std::vector<MEvent*> sorted;
    std::int32_t lowest = std::numeric_limits<std::int32_t>::max();
    for (MEvent* event : all) {
        lowest = std::min(lowest, event->getPriority());
        if (event->isSelected() && !event->hasFlag(MEvent::lockedForOthersFlag)) sorted.push_back(event);
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [lane](MEvent* a, MEvent* b) { return lane->eventStart(a) < lane->eventStart(b); });
    std::vector<MEvent*> changed;
    for (std::size_t index = 0; index < sorted.size(); ++index) {
        const bool sameAsNext =
            index + 1 < sorted.size() &&
            std::abs(lane->eventStart(sorted[index]) - lane->eventStart(sorted[index + 1])) <= sameEdgeTolerance &&
            std::abs(lane->eventEnd(sorted[index]) - lane->eventEnd(sorted[index + 1])) <= sameEdgeTolerance;
        if (!sameAsNext) changed.push_back(sorted[index]);
    }
    if (changed.empty()) return;
    std::int32_t highest = std::numeric_limits<std::int32_t>::min();
    for (MEvent* event : changed) highest = std::max(highest, event->getPriority());
    MDataNode* node = lane->getContext()->getNode();
    for (MEvent* event : changed) {
        if (front) {
            macro.append(new MPriorityCommand(event, node, lane->getTrack()->nextPriority()));
            continue;
        }
        macro.append(new MPriorityCommand(event, node, event->getPriority() + (lowest - highest) - 1));
        if (MEvent* below = uncoveredBy(lane, all, event)) addOnce(uncovered, below);
    }
}

// The unselected event that shows where the event went to the back: it
// overlaps it and has the highest priority not above the event's.
MEvent* PTrackViewList::uncoveredBy(PTrackView* lane, const std::vector<MEvent*>& all, MEvent* event) {
    MEvent* best = nullptr;
    const double start = lane->eventStart(event);
    const double end = lane->eventEnd(event);
    for (MEvent* other : all) {
        if (other == event || other->isSelected()) continue;
        const double overlap = std::min(end, lane->eventEnd(other)) - std::max(start, lane->eventStart(other));
        if (overlap <= sameEdgeTolerance || other->getPriority() > event->getPriority()) continue;
        if (!best || other->getPriority() > best->getPriority()) best = other;
    }
    return best;
}
