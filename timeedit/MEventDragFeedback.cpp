#include "timeedit/MEventDragFeedback.h"

#include "engine/MEditContext.h"
#include "engine/MEvent.h"
#include "engine/MRoot.h"
#include "graphed/GSelection.h"
#include "gui/application/UController.h"
#include "gui/dragdrop/UDragPack.h"
#include "gui/drawing/UDrawPort.h"
#include "timeedit/MEventViewer.h"
#include "timeedit/MTrialPlaces.h"
#include "timeedit/PSnapper.h"
#include "transport/TTime.h"

#include <algorithm>

namespace {

bool isShuffling(const MEventViewer* viewer) {
    return viewer->getSnapper() && viewer->getSnapper()->isShuffle();
}

bool hasRows(const MEventViewer* viewer) {
    return !viewer->hasViewFlag(MEventViewer::noRowsFlag);
}

}  // namespace

bool MEventDragFeedback::choose(MEventViewer* viewer, UDragPack* pack, Kind& kind) {
    if (!viewer || !pack) return false;
    if (!pack->isFromView(viewer)) {
        kind = Kind::dropBar;
        return true;
    }
    GSelection* selection = viewer->getSelection();
    if (!selection || selection->getKind() != GSelection::listKind || selection->getCount() <= 0) return false;
    if (isShuffling(viewer)) {
        kind = Kind::shuffle;
        return true;
    }
    if (viewer->hasViewFlag(MEventViewer::frameworkFeedbackFlag)) return false;
    std::vector<MEvent*> events;
    viewer->collectSelection(MEventViewer::collectEvents, events);
    if (events.size() > maximumDrawnEvents) return false;
    kind = Kind::events;
    return true;
}

std::unique_ptr<MEventDragFeedback> MEventDragFeedback::create(MEventViewer* viewer, UDragPack* pack) {
    Kind kind = Kind::events;
    if (!choose(viewer, pack, kind)) return nullptr;
    return std::make_unique<MEventDragFeedback>(viewer, pack, kind);
}

// A drag of this view's events follows their hot point, the selection's left
// edge (moved by the viewer's grab offset) snapped as the drop snaps it.
MEventDragFeedback::MEventDragFeedback(MEventViewer* viewer, UDragPack* pack, Kind kind) : viewer(viewer), kind(kind) {
    const UPoint start = pack->getStartPoint();
    startPoint = start;
    currentPoint = start;
    if (!pack->isFromView(viewer)) return;
    URect bounds;
    if (!viewer->getSelectionRect(viewer->getSelection(), bounds)) return;
    // The viewer's row snapping keeps the whole dragged rectangle within the rows.
    pack->setDragRect(bounds);
    UPoint hotOffset;
    viewer->getGrabOffset(bounds.getTopLeft(), pack, hotOffset);
    grabOffset.x = start.x - (bounds.left + hotOffset.x);
    if (viewer->getViewerFlags() & GViewer::verticalGrabOffset) grabOffset.y = start.y - (bounds.top + hotOffset.y);
    startPoint.x = start.x - grabOffset.x;
    currentPoint = startPoint;
}

MEventDragFeedback::~MEventDragFeedback() = default;

bool MEventDragFeedback::followLocal(UDragPack* pack, const UPoint& local) {
    UPoint point(local.x - grabOffset.x, local.y - grabOffset.y);
    viewer->constrainPoint(point, pack);
    if (pack->getFlags() & UDragPack::xLockedFlag) point.x = startPoint.x;
    if (pack->getFlags() & UDragPack::yLockedFlag) point.y = startPoint.y - grabOffset.y;
    const bool moved = !point.equals(currentPoint);
    currentPoint = point;
    return moved;
}

bool MEventDragFeedback::cover(UDragPack* pack, URect& out, UDrawPort* port) {
    switch (kind) {
    case Kind::events: return drawEventFeedback(pack, out, port);
    case Kind::shuffle: return drawShuffleFeedback(pack, out, port);
    case Kind::dropBar: return drawDropBar(out, port);
    }
    return false;
}

// ---- The three feedbacks ----------------------------------------------------------------------

double MEventDragFeedback::timeDelta(MEvent* first) const {
    const int dx = currentPoint.x - startPoint.x;
    if (dx == 0 || first->hasFlag(MEvent::positionLockedFlag)) return 0.0;
    MEditContext* context = viewer->getContext();
    std::int32_t pixel = 0;
    viewer->timeToPixel(TTime(TTimeDomain(), context->getStart(first)), pixel);
    TTime landing;
    viewer->pixelToTime(pixel + dx, landing);
    return context->toLocal(landing.getValueIn(TTimeDomain())) - first->getStart();
}

// Rows between the drag's start and the current point (the start when the
// drag keeps its height); 0 where a row is unknown.
int MEventDragFeedback::rowDelta(UDragPack* pack) const {
    int startY = startPoint.y;
    if (viewer->getViewerFlags() & GViewer::verticalGrabOffset) startY -= grabOffset.y;
    const int currentY = (pack->getFlags() & UDragPack::yLockedFlag) ? startY : currentPoint.y;
    int startRow = 0;
    int currentRow = 0;
    if (!viewer->rowFromPixel(startY, startRow) || !viewer->rowFromPixel(currentY, currentRow)) return 0;
    return currentRow - startRow;
}

bool MEventDragFeedback::drawEventFeedback(UDragPack* pack, URect& out, UDrawPort* port) {
    std::vector<MEvent*> events;
    if (!viewer->collectSelection(MEventViewer::collectEvents, events) || events.empty()) return false;
    const double delta = timeDelta(events.front());
    const bool rows = hasRows(viewer);
    const int rowChange = rows ? rowDelta(pack) : 0;
    const int lastRow = viewer->getLastRow();
    const MTrialPlaces places(viewer->getContext(), events);
    for (MEvent* event : events) {
        if (delta != 0.0) event->setStart(event->getStart() + delta);
        if (!rows) continue;
        int row = std::max(event->getVertical() + rowChange, 0);
        if (lastRow >= 0) row = std::min(row, lastRow);
        event->setVertical(row);
    }
    drawMovedEvents(events, rowChange, out, port);
    return true;
}

void MEventDragFeedback::drawMovedEvents(const std::vector<MEvent*>& events, int rows, URect& out, UDrawPort* port) {
    std::uint16_t flags = viewer->getViewerFlags() | drawingFeedbackBit;
    flags = rows != 0 ? (flags | changingRowsBit) : (flags & ~changingRowsBit);
    viewer->setViewerFlags(flags);
    URect visible;
    viewer->getVisibleClientRect(visible);
    bool first = true;
    for (MEvent* event : events) {
        URect rect;
        if (!viewer->getEventRect(event, rect)) continue;
        if (first)
            out = rect;
        else
            out.unionWith(rect);
        first = false;
        if (port) viewer->drawEvent(event, *port, rect, visible);
    }
    viewer->setViewerFlags(viewer->getViewerFlags() & ~(drawingFeedbackBit | changingRowsBit));
    out.insetXY(-1, -1);
}

// The bar follows the mouse's row: the first event's rectangle moved by the
// pixels between its row and the row it would take.
bool MEventDragFeedback::drawShuffleFeedback(UDragPack* pack, URect& out, UDrawPort* port) {
    std::vector<MEvent*> events;
    if (!viewer->collectSelection(MEventViewer::collectEvents, events) || events.empty()) return false;
    MEvent* first = events.front();
    URect rect;
    if (!viewer->getEventRect(first, rect)) return false;
    rect.left = currentPoint.x - barHalfWidth;
    rect.right = currentPoint.x + barHalfWidth;
    if (hasRows(viewer)) {
        const int oldRow = first->getVertical();
        const int delta = std::max(rowDelta(pack), -oldRow);
        int oldY = 0;
        int newY = 0;
        if (delta != 0 && viewer->pixelFromRow(oldRow, oldY) && viewer->pixelFromRow(oldRow + delta, newY))
            rect.offset(0, newY - oldY);
    }
    if (port) {
        port->setBrushColorIndex(shuffleBarColorIndex);
        port->fillRect(rect);
    }
    out = rect;
    return true;
}

// From the top of the row under the mouse to the top of the row below it;
// without rows (or past the last row) the bar reaches to the bottom of the
// visible area.
bool MEventDragFeedback::drawDropBar(URect& out, UDrawPort* port) {
    URect visible;
    viewer->getVisibleClientRect(visible);
    URect rect(currentPoint.x - barHalfWidth, visible.top, currentPoint.x + barHalfWidth, visible.bottom);
    int row = 0;
    if (hasRows(viewer) && viewer->rowFromPixel(currentPoint.y, row)) {
        const int below = viewer->hasViewFlag(MEventViewer::reversedRowsFlag) ? row + 1 : row - 1;
        int top = 0;
        int bottom = 0;
        if (viewer->pixelFromRow(row, top)) rect.top = top;
        if (viewer->pixelFromRow(below, bottom)) rect.bottom = bottom;
    }
    if (port) {
        port->setBrushColorIndex(dropBarColorIndex);
        port->fillRect(rect);
    }
    out = rect;
    return true;
}

// ---- Showing it on the view ------------------------------------------------------------------

void MEventDragFeedback::drawOnView(UDragPack* pack) {
    URect visible;
    if (!viewer->getVisibleClientRect(visible)) return;
    URect covered;
    UDrawPort port(viewer);
    port.setClipRect(visible);
    if (!cover(pack, covered, &port)) return;
    covered.intersect(visible);
    drawn = covered;
}

void MEventDragFeedback::show(UDragPack* pack, UView*) {
    UPoint mouse;
    if (UController* controller = UController::get()) mouse = controller->getMousePosition();
    viewer->screenToLocal(mouse);
    followLocal(pack, mouse);
    drawOnView(pack);
}

void MEventDragFeedback::move(UDragPack* pack, UView*, const UPoint& screenPoint) {
    UPoint mouse(screenPoint);
    viewer->screenToLocal(mouse);
    if (!followLocal(pack, mouse)) return;
    if (!drawn.isEmpty()) viewer->redrawRect(drawn);
    drawn = URect();
    drawOnView(pack);
}

void MEventDragFeedback::hide(UDragPack*, UView*) {
    if (drawn.isEmpty()) return;
    UController* controller = UController::get();
    if (controller && controller->getMouseButtons() != 0)
        viewer->redrawRect(drawn);
    else
        viewer->invalidateRect(drawn);
    drawn = URect();
}
