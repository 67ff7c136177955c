// The lane's painting: events as boxes with names, edges and overlap marks,
// the range selection across them, and repainting through the list.

#include "engine/MEditContext.h"
#include "engine/MEvent.h"
#include "graphed/GSelection.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/grid/UScale.h"
#include "timeedit/MEventDrawOrder.h"
#include "timeedit/PColumnMapping.h"
#include "timeedit/PEventDrawing.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PTrackListEntry.h"
#include "timeedit/PTrackListSelection.h"
#include "timeedit/PTrackView.h"
#include "timeedit/PTrackViewList.h"

#include <algorithm>

bool PTrackView::drawSubviews(const URect& updateRect) {
    UDrawPort port(this);
    port.setPenColorIndex(topLineColorIndex);
    port.moveTo(UPoint(updateRect.left, 0));
    port.lineTo(UPoint(updateRect.right, 0));
    port.setPenColorIndex(bottomLineColorIndex);
    port.moveTo(UPoint(updateRect.left, getFrame().getHeight() - 1));
    port.lineTo(UPoint(updateRect.right, getFrame().getHeight() - 1));
    return drawEvents(port, updateRect);
}

bool PTrackView::drawEvents(UDrawPort& port, const URect& updateRect) {
    URect visible;
    getVisibleClientRect(visible);
    if (!listedKept || !listedArea.equals(updateRect)) listEvents(updateRect, listed);
    // Held apart while the events draw, so that nothing they do lists into it.
    std::vector<ListedEvent> events = std::move(listed);
    listedKept = false;
    drawnSpans.clear();
    for (const ListedEvent& shown : events) {
        if (shown.drawn) drawEvent(shown.event, port, shown.box, updateRect, visible);
        // Events left of the update area still cover later ones.
        if (!(laneFlags & noOverlapMarksFlag)) drawnSpans.emplace_back(shown.box.left, shown.box.right);
    }
    drawnSpans.clear();
    events.clear();
    listed = std::move(events);
    return true;
}

const std::vector<PTrackView::ListedEvent>& PTrackView::listEventsFor(const URect& updateRect) {
    if (!listedKept || !listedArea.equals(updateRect)) {
        listEvents(updateRect, listed);
        listedArea = updateRect;
        listedKept = true;
    }
    return listed;
}

void PTrackView::listEvents(const URect& updateRect, std::vector<ListedEvent>& out) {
    out.clear();
    const URect lane(0, laneInset, getFrame().getWidth(), getFrame().getHeight() - laneInset);
    if (laneFlags & sortedDrawingFlag) {
        const double left = secondsAt(updateRect.left);
        const double right = secondsAt(updateRect.right);
        // The times that chose an event also place its box: nothing moves events while a lane paints.
        struct Shown {
            MEvent* event;
            double start;
            double end;
        };
        std::vector<Shown> shown;
        for (MEvent* event : laneEvents()) {
            const double start = eventStart(event);
            if (start > right) break;
            const double end = eventEnd(event);
            if (end > left && !event->hasFlag(transientFlag)) shown.push_back({ event, start, end });
        }
        MEventDrawOrder::sort(shown, [](const Shown& entry) { return entry.event; });
        const PColumnMapping columns(this);
        for (const auto& [event, start, end] : shown) {
            URect box = lane;
            box.left = columns.columnOfSeconds(start);
            box.right = columns.columnOfSeconds(end);
            out.push_back({ event, box, true });
        }
        return;
    }
    for (MEvent* event : laneEvents()) {
        if (event->hasFlag(transientFlag)) continue;
        URect box = lane;
        box.left = columnOf(eventStart(event));
        if (box.left > updateRect.right) break;
        box.right = columnOf(eventEnd(event));
        out.push_back({ event, box, box.right > updateRect.left });
    }
}

bool PTrackView::drawEvent(MEvent* event, UDrawPort& port, const URect& box, const URect& updateRect, const URect&) {
    GSelection* selection = getSelection();
    const bool selected =
        (laneFlags & selectionShownFlag) && selection && PTrackListSelection::includesEvent(*selection, event);
    const UColor fill = entry ? entry->getColor() : getEventColor();
    if (!PEventDrawing::drawEventBox(!event->isMuted(), selected, port, box, fill)) return true;
    PEventDrawing::drawEventEdges(port, box, UColor(UColor::Named::gray30),
                                  PEventDrawing::leftEdge | PEventDrawing::rightEdge);
    const CmText* name = event->getName();
    if (name && name->getLength() > 0) PEventDrawing::drawEventLabel(name->getChars(), port, box, selected, fill);
    markOverlaps(port, box);
    drawRangePart(event, port, box, updateRect);
    return true;
}

void PTrackView::markOverlaps(UDrawPort& port, const URect& box) {
    URect area = box;
    area.inset(2);
    port.setBrushColorIndex(overlapColorIndex);
    for (const auto& [start, end] : drawnSpans) {
        if (!(start < box.right && box.left < end)) continue;
        URect mark(std::max(area.left, start), area.top, std::min(area.right, end), area.bottom);
        if (!mark.isEmpty()) port.fillRect(mark);
    }
}

void PTrackView::drawRangePart(MEvent* event, UDrawPort& port, const URect& box, const URect& updateRect) {
    PTrackViewList* list = getList();
    URect range;
    if (!list || !list->getRangeSelectionRect(range)) return;
    PRangeSelection* selection = dynamic_cast<PRangeSelection*>(list->getSelection());
    if (!selection || !selection->isRowSelected(list->rowAt(getFrame().top + laneInset))) return;
    range.offset(-getFrame().left, -getFrame().top);
    range.intersect(box);
    range.intersect(updateRect);
    if (range.isEmpty()) return;
    port.setBrush(
        UBrush(event->isMuted() ? PEventDrawing::eventRangeSelectionColor() : PEventDrawing::rangeSelectionColor()));
    port.fillRect(range);
}

// The list paints what lies under and over its lanes, so the lane repaints through it.
bool PTrackView::redrawRect(const URect& rect) {
    if (!isVisible()) return true;
    if (isUpdateDeferred()) return invalidateRect(rect);
    PTrackViewList* list = getList();
    if (!list) return MTimeView::redrawRect(rect);
    URect inList = rect;
    inList.offset(getFrame().left, getFrame().top);
    return list->redrawRect(inList);
}

bool PTrackView::drawEventRoutine(MTimeView* view, MEvent* event, UDrawPort& port, const URect& eventRect,
                                  const URect& clip) {
    auto* lane = dynamic_cast<PTrackView*>(view);
    if (!lane) return false;
    URect visible;
    lane->getVisibleClientRect(visible);
    return lane->drawEvent(event, port, eventRect, clip, visible);
}
