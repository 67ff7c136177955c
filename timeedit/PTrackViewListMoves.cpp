// Moving and copying by dragging: the selected events, or the range
// selection's content, by a number of lanes and a time offset taken from
// the drag's origin and destination.

#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "engine/MCommandBatch.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MEventList.h"
#include "engine/MMacroCommand.h"
#include "engine/MRemoveOverlapsPostCommand.h"
#include "engine/MTrackEvent.h"
#include "engine/MTransferMatrix.h"
#include "graphed/GAction.h"
#include "graphed/GSelection.h"
#include "gui/geometry/UPoint.h"
#include "gui/geometry/URect.h"
#include "timeedit/PEventEdit.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PSnapper.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTrackListSelection.h"
#include "timeedit/PTrackView.h"
#include "timeedit/PTrackViewList.h"
#include "transport/TTime.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <map>

namespace {

UTranslationRecord moveRangeName { "Move Range" };
UTranslationRecord duplicateRangeName { "Duplicate Range" };

// A part of a drag's undo step: filled by the caller, kept when it holds anything.
void appendUnlessEmpty(MMacroCommand& main, const std::function<void(MMacroCommand*)>& fill) {
    FSharedHolder<MMacroCommand> part(new MMacroCommand);
    fill(part.get());
    if (part->isEmpty()) return;
    main.append(part.take());
}

}  // namespace

double PTrackViewList::timeAtColumn(int x) {
    TTime time;
    if (PTimeScale* scale = getTimeScale()) scale->pixelToTime(x, time);
    return time.getValueIn(TTimeDomain());
}

// The time offset of an event drag: the selection's snap point follows the
// destination, snapped; never before the project start.
double PTrackViewList::dragTimeOffset(GSelection* selection, const UPoint& origin, const UPoint& destination) {
    if (origin.x == destination.x) return 0.0;
    double start = 0.0;
    double offset = 0.0;
    const double to = timeAtColumn(destination.x);
    if (!getSelectionSnapReference(selection, start, offset)) {
        const double from = timeAtColumn(origin.x);
        return std::max(to - from, -from);
    }
    TTime snapped(TTimeDomain(), to);
    snapTime(snapped, -1, nullptr);
    return std::max(snapped.getValue() - (start + offset), -start);
}

int PTrackViewList::moveEvents(GAction* action, bool query) {
    GSelection* selection = getSelection();
    MEditContext* context = getContext();
    if (!selection || lanes.empty() || !context || query) return -1;
    auto* origin = dynamic_cast<UPoint*>(action->getObjectAttribute("Origin"));
    auto* destination = dynamic_cast<UPoint*>(action->getObjectAttribute("Destination"));
    if (!origin || !destination) return -1;
    int laneOffset = rowAt(destination->y) - rowAt(origin->y);
    if (auto* pack = dynamic_cast<URect*>(action->getObjectAttribute("Pack Size")))
        laneOffset = std::max(laneOffset, -rowAt(pack->top));
    const double timeOffset = dragTimeOffset(selection, *origin, *destination);
    const bool copying = action->getName() == "Duplicate";
    const bool shared = action->getIntAttribute("LightCopy") != 0;
    action->removeAttribute("Origin");
    action->removeAttribute("Destination");
    if (laneOffset == 0 && timeOffset == 0.0) return -1;
    MCommandBatch batch(context->getRoot(), nullptr, snapper && snapper->isShuffle());
    const bool clearOverlaps = PEventEdit::isDeleteOverlapsOn() && !isShiftHeld();
    // Lanes past the last one become new tracks like the source's events, one per missing lane.
    std::map<int, FSharedHolder<MEditContext>> newTracks;
    int madeTracks = 0;
    for (int index = 0; index < countLanes(); ++index) {
        PTrackView* source = laneAt(index);
        PTrackView* target = laneAt(index + laneOffset);
        if (!isEditableLane(source)) continue;
        std::vector<MEvent*> collected;
        for (MEvent* event : source->laneEvents())
            if (event->isSelected() && (copying ? event->canCopy() : !event->hasFlag(MEvent::positionLockedFlag)))
                collected.push_back(event);
        if (collected.empty() || (target && !isEditableLane(target))) continue;
        MEditContext* to = target ? target->getContext() : nullptr;
        if (!target) {
            FSharedHolder<MEditContext>& made = newTracks[index + laneOffset];
            if (!made) {
                made.reset(newTrackFor(batch, collected.front(), madeTracks));
                if (made) ++madeTracks;
            }
            to = made.get();
        }
        if (!to) continue;
        std::vector<MEvent*> placed;
        if (!copying && snapper && snapper->isShuffle()) shuffleLane(batch, source, to, collected, timeOffset, placed);
        if (placed.empty() && !dragLane(batch, source, to, collected, timeOffset, copying, shared, placed)) return -1;
        if (clearOverlaps && target && !isPointTrack(target->getTrack()))
            addOverlapRemoval(batch, target->getContext(), placed);
        if (target) overwriteBetween(batch, target, source, collected, timeOffset);
    }
    if (copying && !batch.isEmpty()) {
        emptySelection();
        if (auto* events = dynamic_cast<PTrackListSelection*>(eventSelection())) events->markStale();
    }
    batch.performWithAction(action, getTranslatedString(copying ? &duplicateName : &moveEventsName));
    return 1;
}

// One source lane's events to the target lane; false when the target refuses one.
bool PTrackViewList::dragLane(MCommandBatch& batch, PTrackView* source, MEditContext* to,
                              const std::vector<MEvent*>& collected, double timeOffset, bool copying, bool shared,
                              std::vector<MEvent*>& placed) {
    MEditContext* from = source->getContext();
    for (MEvent* event : collected)
        if (!to->canAccept(to->getEvent(), event)) return false;
    std::int32_t lowest = std::numeric_limits<std::int32_t>::max();
    for (MEvent* event : collected) lowest = std::min(lowest, event->getPriority());
    const std::int32_t priorityStep = to->getNode()->nextPriority() - lowest;
    if (!copying) {
        for (MEvent* event : collected) {
            const double start = to->toLocal(std::max(0.0, source->eventStart(event) + timeOffset));
            if (to == from)
                batch.moveEvent(event, from, start, false, 0);
            else
                batch.moveEventToNode(event, from, to, start, priorityStep);
            placed.push_back(event);
        }
        return true;
    }
    MEventList copies;
    copies.setOwnership(CmContainer::Ownership::none);
    if (!from->duplicateAll(collected, copies, shared ? MEvent::sharedDataCopy : MEvent::deepCopy)) return false;
    std::size_t position = 0;
    while (MEvent* copy = copies.firstEvent()) {
        copies.remove(copy);
        MEvent* original = collected[std::min(position++, collected.size() - 1)];
        copy->setFlag(MEvent::positionLockedFlag, false);
        copy->setStart(to->toLocal(std::max(0.0, source->eventStart(original) + timeOffset)));
        copy->setPriority(original->getPriority() + priorityStep);
        copy->setSelected(true);
        batch.insertEvent(copy, to, false);
        placed.push_back(copy);
    }
    return true;
}

// In shuffle mode the lane's collection moves as one block to where its first event goes,
// closing the gaps it leaves and opening one where it lands; events the target does not
// take stay. Nothing is placed when the batch could not shuffle them (locked events).
void PTrackViewList::shuffleLane(MCommandBatch& batch, PTrackView* source, MEditContext* to,
                                 const std::vector<MEvent*>& collected, double timeOffset,
                                 std::vector<MEvent*>& placed) {
    MEditContext* from = source->getContext();
    std::vector<MEvent*> taken;
    for (MEvent* event : collected)
        if (to == from || to->canAccept(to->getEvent(), event)) taken.push_back(event);
    if (taken.empty()) return;
    const double start = to->toLocal(std::max(0.0, source->eventStart(taken.front()) + timeOffset));
    const bool moved = to == from ? batch.moveEvents(taken, from, start, true, 0)
                                  : batch.moveEventsToNode(taken, from, to, start, true);
    if (moved) placed = taken;
}

// A lane whose track overwrites loses its unselected events that start between the
// earliest and the latest new start of what the drag brings.
void PTrackViewList::overwriteBetween(MCommandBatch& batch, PTrackView* target, PTrackView* source,
                                      const std::vector<MEvent*>& collected, double timeOffset) {
    MEditContext* to = target->getContext();
    if (!(target->getTrack()->getTrackFlags() & overwriteTrackFlag) || collected.empty()) return;
    double earliest = std::numeric_limits<double>::max();
    double latest = std::numeric_limits<double>::lowest();
    for (MEvent* event : collected) {
        const double start = to->toLocal(std::max(0.0, source->eventStart(event) + timeOffset));
        earliest = std::min(earliest, start);
        latest = std::max(latest, start);
    }
    if (!(earliest < latest)) return;
    for (MEvent* event : target->laneEvents())
        if (!event->isSelected() && event->getStart() >= earliest && event->getStart() <= latest)
            batch.removeEvent(event, to, false);
}

// ---- Range ---------------------------------------------------------------------------------

int PTrackViewList::moveRange(GAction* action, bool query) {
    PRangeSelection* range = rangeSelection();
    auto* origin = dynamic_cast<UPoint*>(action->getObjectAttribute("Origin"));
    auto* destination = dynamic_cast<UPoint*>(action->getObjectAttribute("Destination"));
    double s = 0.0;
    double e = 0.0;
    if (query || !range || !origin || !destination || !globalRange(s, e)) return -1;
    const int laneOffset = std::min(rowAt(destination->y), countLanes()) - rowAt(origin->y);
    TTime to(TTimeDomain(), timeAtColumn(destination->x));
    snapTime(to, -1, nullptr);
    const double timeOffset = to.getValue() - s;
    const bool copying = action->getName() == "Duplicate";
    action->removeAttribute("Origin");
    action->removeAttribute("Destination");
    FSharedHolder<MTransferMatrix> matrix(createRangeTransfer(range, false));
    if (!matrix) return 1;
    FSharedHolder<MMacroCommand> paste(new MMacroCommand);
    double pasted = 0.0;
    if (!pasteTransfer(matrix.get(), matrix->getStart() + timeOffset, paste.get(), laneOffset, pasteKeepPriority,
                       pasted))
        return -1;
    FSharedHolder<MMacroCommand> main(new MMacroCommand);
    if (!copying) appendUnlessEmpty(*main, [&](MMacroCommand* part) { deleteRange(action, false, true, part); });
    if (PEventEdit::isDeleteOverlapsOn() && !isShiftHeld())
        appendUnlessEmpty(*main, [&](MMacroCommand* part) { clearRangeDestination(part, timeOffset, laneOffset); });
    main->append(paste.take());
    main->append(rangeMoveTo(s + timeOffset, e + timeOffset, laneOffset));
    FSharedHolder<PRangeSelection> moved(movedRange(s + timeOffset, e + timeOffset, laneOffset));
    main->performWithAction(action, getTranslatedString(copying ? &duplicateRangeName : &moveRangeName),
                            getContext()->getRoot());
    // Where no editor window takes the step's range, the list sets its own.
    if (moved) range->assign(*moved);
    invalidate();
    return 1;
}

// Clears where the moved range lands, so that the pasted material covers nothing.
void PTrackViewList::clearRangeDestination(MMacroCommand* macro, double timeOffset, int laneOffset) {
    PRangeSelection* range = rangeSelection();
    double s = 0.0;
    double e = 0.0;
    if (lanes.empty() || !range || range->getCount() != PRangeSelection::spanRange || !globalRange(s, e) ||
        (snapper && snapper->isShuffle()))
        return;
    for (int index = range->getFirstRow() + laneOffset; index <= range->getLastRow() + laneOffset; ++index) {
        PTrackView* lane = laneAt(index);
        if (!isEditableLane(lane) || isPointTrack(lane->getTrack()) || !range->isRowSelected(index - laneOffset))
            continue;
        macro->append(new MRemoveOverlapsPostCommand(lane->getContext(), s + timeOffset, e - s));
    }
}
