// The draw tool on a lane: a press makes a new event of the track's kind,
// a drag gives it its span; an event that cannot be resized is placed at
// once.

#include "collect/UTranslationRecord.h"
#include "engine/MCommandBatch.h"
#include "engine/MEditContext.h"
#include "engine/MEvent.h"
#include "engine/MTrackEvent.h"
#include "graphed/GNullManipulator.h"
#include "graphed/GSizeManipulator.h"
#include "graphed/GTool.h"
#include "timeedit/PSnapper.h"
#include "timeedit/PTrackView.h"
#include "transport/TTime.h"

namespace {

UTranslationRecord createEventName { "Create Event" };

}  // namespace

GManipulator* PTrackView::drawManipulator(const UPoint& point) {
    MEditContext* context = getContext();
    if (!track || track->isLocked()) return new GNullManipulator(true);
    FSharedHolder<MEvent> made(context ? context->createNewEvent(nullptr, secondsAt(point.x)) : nullptr);
    if (!made) return nullptr;
    if (!made->canResize()) {
        if (!hasEventStartingAt(secondsAt(point.x))) insertNewEvent(made.take());
        return new GNullManipulator(true);
    }
    const int column = snappedColumnAtOrLeftOf(point.x);
    if (hasEventStartingAt(secondsAt(column))) return new GNullManipulator(true);
    drawnEvent = std::move(made);
    const URect span(column, laneInset, std::max(column, point.x), getHeight() - laneInset);
    return new GSizeManipulator(this, point, GSizeManipulator::rightEdge, span, URect(), nullptr);
}

// The snapper may move the column right of the press; stepping left finds
// the grid line at or before it.
int PTrackView::snappedColumnAtOrLeftOf(int x) const {
    PSnapper* snapper = getSnapper();
    if (!snapper) return x;
    int column = x;
    int snapped = column;
    snapper->snapPoint(snapped, nullptr);
    while (snapped > x && column > 0) {
        snapped = --column;
        snapper->snapPoint(snapped, nullptr);
    }
    return std::min(snapped, x);
}

bool PTrackView::hasEventStartingAt(double globalSeconds) {
    for (MEvent* event : laneEvents())
        if (eventStart(event) == globalSeconds) return true;
    return false;
}

// Takes over the event's reference.
void PTrackView::insertNewEvent(MEvent* event) {
    MEditContext* context = getContext();
    PSnapper* snapper = getSnapper();
    MCommandBatch batch(context->getRoot(), nullptr, snapper && snapper->isShuffle());
    batch.insertEvent(event, context, true);
    batch.perform(getTranslatedString(&createEventName));
}

bool PTrackView::finishManipulation(GManipulator* manipulator) {
    GTool* tool = getListTool();
    if (!manipulator || !manipulator->isKindOf("GSizeManipulator") || !tool || !tool->isKindOf("GDrawTool") ||
        !drawnEvent)
        return false;
    FSharedHolder<MEvent> event(std::move(drawnEvent));
    auto* sizing = static_cast<GSizeManipulator*>(manipulator);
    URect span;
    sizing->getNewRect(span);
    MEditContext* context = getContext();
    if (!context) return true;
    TTime start(TTimeDomain(), secondsAt(span.left));
    TTime end(TTimeDomain(), secondsAt(span.right));
    PSnapper* snapper = getSnapper();
    if (snapper) snapper->snap(start, nullptr);
    double clickedEnd = 0.0;
    if (sizing->getHorizontalChange() == 0 && clickedEventEnd(start.getValue(), clickedEnd)) {
        end.setValue(clickedEnd);
    } else {
        if (span.getWidth() <= 0) return true;
        if (snapper) snapper->snap(end, nullptr);
    }
    if (end.getValue() <= start.getValue()) return true;
    context->setStart(event.get(), start.getValue());
    context->setEnd(event.get(), end.getValue());
    insertNewEvent(event.take());
    return true;
}
