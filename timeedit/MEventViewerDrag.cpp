// Moving and copying events by dragging inside the event viewer, turning
// dragged or copied material into events, and dropping from other views.
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "engine/MAccessor.h"
#include "engine/MCommandBatch.h"
#include "engine/MEditContext.h"
#include "engine/MEvent.h"
#include "engine/MTransferMatrix.h"
#include "engine/MTransferTrack.h"
#include "graphed/GAction.h"
#include "graphed/GEditor.h"
#include "gui/dragdrop/UDataPackage.h"
#include "gui/dragdrop/UDragPack.h"
#include "timeedit/MDistinctMoveCommand.h"
#include "timeedit/MEventDragFeedback.h"
#include "timeedit/MEventViewer.h"
#include "timeedit/PSnapper.h"
#include "transport/TTime.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace {

UTranslationRecord moveEventsTitle { "Move Events" };
UTranslationRecord insertTitle { "Insert" };

}  // namespace

int MEventViewer::moveOrCopyEvents(GAction& action, bool query) {
    auto* destination = dynamic_cast<UPoint*>(action.getObjectAttribute(destinationAttribute));
    auto* origin = dynamic_cast<UPoint*>(action.getObjectAttribute(originAttribute));
    const bool move = action.getName() == "Move";
    if (query) return -1;
    if (!destination || !origin || !getContext()) return 0;
    std::vector<MEvent*> events;
    const int mode =
        move ? collectEvents : (action.getIntAttribute("LightCopy") != 0 ? collectLightCopies : collectCopies);
    if (!collectSelection(mode, events)) return 0;
    if (!move) {
        GSelection* selection = getSelection();
        hideSelection(selection);
        selection->removeAll();
    }
    double timeDelta = -1.0;
    int rowDelta = 0;
    if (move && std::any_of(events.begin(), events.end(),
                            [](MEvent* event) { return event->hasFlag(MEvent::positionLockedFlag); }))
        timeDelta = 0.0;
    computeMoveDeltas(*origin, *destination, events.front(), events.size(), timeDelta, rowDelta);
    return move ? moveList(action, events, timeDelta, rowDelta) : copyList(action, events, timeDelta, rowDelta);
}

bool MEventViewer::computeMoveDeltas(const UPoint& origin, const UPoint& destination, MEvent* first, std::size_t count,
                                     double& timeDelta, int& rowDelta) {
    MEditContext* context = getContext();
    if (timeDelta < 0.0) {
        timeDelta = 0.0;
        if (origin.x != destination.x) {
            const double raw = globalTimeAt(destination.x) - globalTimeAt(origin.x);
            const double snapOffset =
                context->eventToGlobal(first, first->getSecondaryOffset()) - context->getStart(first);
            const double snapPoint = context->getStart(first) + snapOffset;
            const double snapped = snapLength(snapPoint + raw, nullptr);
            timeDelta = context->toLocal(snapped - snapOffset) - first->getStart();
        }
    }
    int destinationRow = 0;
    int originRow = 0;
    if (!hasViewFlag(noRowsFlag) && origin.y != destination.y && rowFromPixel(destination.y, destinationRow)) {
        if (count == 1)
            rowDelta = destinationRow - first->getVertical();
        else if (rowFromPixel(origin.y, originRow))
            rowDelta = destinationRow - originRow;
    }
    return true;
}

int MEventViewer::clampedRow(const MEvent* event, int rowDelta) {
    if (hasViewFlag(noRowsFlag)) return MDistinctMoveCommand::keepRow;
    const int last = getLastRow();
    int row = std::max(event->getVertical() + rowDelta, 0);
    if (last >= 0) row = std::min(row, last);
    return row;
}

int MEventViewer::moveList(GAction& action, std::vector<MEvent*>& events, double timeDelta, int rowDelta) {
    MEditContext* context = getContext();
    MCommandBatch batch(context->getRoot(), nullptr, isShuffle());
    FSharedHolder<MDistinctMoveCommand> distinct;
    if (hasViewFlag(distinctPositionsFlag)) distinct.reset(new MDistinctMoveCommand(context->getNode()));
    bool shuffling = isShuffle() && !distinct;
    for (std::size_t i = 0; i < events.size(); ++i) {
        MEvent* event = events[i];
        const double newStart = event->getStart() + timeDelta;
        const int newRow = clampedRow(event, rowDelta);
        if (shuffling) {
            const int delta = rowDelta != 0 && newRow >= 0 ? newRow - event->getVertical() : rowDelta;
            if (batch.moveEvents(events, context, context->toGlobal(newStart), false, delta)) break;
            shuffling = false;
        }
        if (distinct && newStart != event->getStart()) removeCoveredEvent(newStart, batch, distinct.get());
        if (newStart == event->getStart() && rowDelta == 0) continue;
        if (distinct)
            distinct->addMove(event, newStart, newRow);
        else
            batch.moveEvent(event, context, newStart, false, newRow < 0 ? event->getVertical() : newRow);
    }
    if (batch.isEmpty()) {
        if (!distinct || distinct->isEmpty()) return 0;
        distinct->performWithAction(&action, getTranslatedString(&moveEventsTitle), context->getRoot());
        return 2;
    }
    if (distinct && !distinct->isEmpty()) {
        distinct->retain();
        batch.addCommand(distinct.get());
    }
    if (hasViewFlag(enlargePartFlag) && !enlargeFor(batch, events)) return -1;
    batch.performWithAction(&action, getTranslatedString(&moveEventsTitle));
    return 1;
}

int MEventViewer::copyList(GAction& action, std::vector<MEvent*>& copies, double timeDelta, int rowDelta) {
    MEditContext* context = getContext();
    GSelection* selection = getSelection();
    MCommandBatch batch(context->getRoot(), nullptr, isShuffle());
    for (MEvent* copy : copies) {
        const int newRow = clampedRow(copy, rowDelta);
        copy->setFlag(MEvent::positionLockedFlag, false);
        copy->setSelected(false);
        copy->setStart(copy->getStart() + timeDelta);
        if (newRow >= 0) copy->setVertical(newRow);
        selectObject(copy, true);
        batch.insertEvent(copy, context, false);
    }
    if (hasViewFlag(enlargePartFlag) && !enlargeFor(batch, copies)) {
        selection->removeAll();
        showSelection(selection);
        return -1;
    }
    const int answer = batch.performWithAction(&action, getTranslatedString(&duplicateTitle)) ? 1 : 0;
    showSelection(selection);
    setViewFlag(ignoreNextChangeFlag, true);
    return answer;
}

bool MEventViewer::enlargeFor(MCommandBatch& batch, const std::vector<MEvent*>& events) {
    MEditContext* context = getContext();
    double first = std::numeric_limits<double>::max();
    double last = -std::numeric_limits<double>::max();
    for (MEvent* event : events) {
        first = std::min(first, context->getStart(event));
        last = std::max(last, context->getEnd(event));
    }
    return enlargePartToFit(batch.getMacro(), first, last);
}

void MEventViewer::removeCoveredEvent(double newStart, MCommandBatch& batch, MDistinctMoveCommand* distinct) {
    MEvent* covered = findEventStartingAt(newStart);
    if (!covered || covered->isSelected()) return;
    if (distinct)
        distinct->addRemoved(covered);
    else
        batch.removeEvent(covered, getContext(), false);
}

// ---- Dropped and pasted material ---------------------------------------------------------

bool MEventViewer::takeFromMatrix(MTransferMatrix* matrix, bool query, std::vector<MEvent*>& taken, bool& refused) {
    MEditContext* context = getContext();
    std::vector<MTransferTrack*> tracks;
    if (context->getEvent()) {
        MTransferTrack* track = matrix->findTrack(context->getEvent()->getClassName());
        // A part takes what was copied from tracks of the kind it lies on.
        MEvent* onTrack = context->getTrackEvent();
        if (!track && onTrack && onTrack != context->getEvent()) track = matrix->findTrack(onTrack->getClassName());
        if (!track || !MContext::sameDomain(track->getTimeDomain(), context->getTimeDomain())) {
            refused = true;
            return false;
        }
        tracks.push_back(track);
    } else {
        for (int i = 0; i < matrix->getTrackCount(); ++i) tracks.push_back(matrix->getTrackAt(i));
    }
    for (MTransferTrack* track : tracks) {
        for (MEvent* event : track->getEvents()) {
            if (!acceptsObject(event)) continue;
            if (query) return true;
            taken.push_back(event);
        }
        if (!taken.empty()) break;
    }
    if (query) refused = true;
    return !taken.empty();
}

bool MEventViewer::collectDroppedEvents(UDataPackage* package, bool query, double position,
                                        std::vector<MEvent*>* list) {
    MEditContext* context = getContext();
    if ((!list && !query) || !package || !context) return false;
    std::vector<MEvent*> taken;
    for (int index = 0; index < package->getCount(); ++index) {
        CmObject* element = package->getObjectAt(UDataPackage::kindObject, index, nullptr, nullptr);
        if (auto* matrix = dynamic_cast<MTransferMatrix*>(element)) {
            bool refused = false;
            const bool found = takeFromMatrix(matrix, query, taken, refused);
            if (query && found) return true;
            if (refused) return false;
            continue;
        }
        if (auto* event = dynamic_cast<MEvent*>(element)) {
            if (!acceptsObject(event)) continue;
            if (query) return true;
            taken.push_back(event);
            continue;
        }
        if (!element) continue;
        if (query) {
            if (acceptsObject(element)) return true;
            continue;
        }
        if (MEvent* made = createEventForObject(element, position)) {
            const double snap = context->eventToGlobal(made, made->getSecondaryOffset()) - context->getStart(made);
            made->setStart(context->toLocal(position - snap));
            list->push_back(made);
        }
    }
    if (query) return false;
    if (!taken.empty()) {
        const MEvent* front = taken.front();
        const double snap = context->eventToGlobal(front, front->getSecondaryOffset()) - context->getStart(front);
        const double shift = context->toLocal(position - snap);
        for (MEvent* event : taken) {
            MEvent* copy = event->duplicate(MEvent::deepCopy);
            if (!copy) continue;
            copy->setSelected(false);
            copy->setStart(copy->getStart() + shift);
            list->push_back(copy);
        }
    }
    return true;
}

int MEventViewer::dropRowOffset(int dropRow, const std::vector<MEvent*>& events) const {
    int lowest = std::numeric_limits<int>::max();
    int highest = std::numeric_limits<int>::min();
    for (const MEvent* event : events) {
        lowest = std::min(lowest, event->getVertical());
        highest = std::max(highest, event->getVertical());
    }
    if (hasViewFlag(reversedRowsFlag)) return dropRow - lowest;
    const int base = std::max(dropRow - (highest - lowest), 0);
    return base - lowest;
}

int MEventViewer::drop(const UPoint& point, UDragPack* pack) {
    const int handled = MTimeView::drop(point, pack);
    if (handled != 0) return handled;
    MEditContext* context = getContext();
    if (!pack || pack->isFromView(this) || !context) return 0;
    FSharedHolder<UDataPackage> material(pack);
    pack->retain();
    if (auto* dragged =
            dynamic_cast<GSelection*>(pack->getObjectAt(UDataPackage::kindObject, 0, nullptr, "GSelection"))) {
        auto* owner = dynamic_cast<MEventViewer*>(dragged->getOwner());
        MTransferMatrix* matrix = owner ? owner->createTransferData(dragged) : nullptr;
        if (!matrix) return 0;
        auto* replaced = new UDataPackage;
        replaced->addObject(matrix);
        matrix->release();
        material.reset(replaced);
    }
    const double time = snapLength(globalTimeAt(point.x), nullptr);
    std::vector<MEvent*> events;
    if (!collectDroppedEvents(material.get(), false, time, &events) || events.empty()) return 0;
    int dropRow = 0;
    if (!hasViewFlag(noRowsFlag) && rowFromPixel(point.y, dropRow)) {
        const int offset = dropRowOffset(dropRow, events);
        for (MEvent* event : events) event->setVertical(event->getVertical() + offset);
    }
    MCommandBatch batch(context->getRoot(), nullptr, isShuffle());
    double first = std::numeric_limits<double>::max();
    double last = -std::numeric_limits<double>::max();
    for (MEvent* event : events) {
        first = std::min(first, event->getStart());
        last = std::max(last, context->getLocalEnd(event));
        batch.insertEvent(event, context, true);
    }
    if (batch.isEmpty()) return 0;
    if (hasViewFlag(enlargePartFlag) &&
        !enlargePartToFit(batch.getMacro(), context->toGlobal(first), context->toGlobal(last)))
        return 0;
    batch.perform(getTranslatedString(&insertTitle));
    return 2;
}

bool MEventViewer::dragEnter(const UPoint& point, UDragPack* pack) {
    std::unique_ptr<MEventDragFeedback> feedback = MEventDragFeedback::create(this, pack);
    if (!feedback) return MTimeView::dragEnter(point, pack);
    if (GEditor* owner = getEditor()) owner->setManipulating(true);
    pack->setFeedback(feedback.release());
    return true;
}
