// Painting, hit testing, the selection highlight and snapping of the event viewer.
#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "engine/MAccessor.h"
#include "engine/MCommandBatch.h"
#include "engine/MEditContext.h"
#include "engine/MEvent.h"
#include "engine/MEventEditHandler.h"
#include "gui/application/UController.h"
#include "gui/dragdrop/UDragPack.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "timeedit/MEventDrawOrder.h"
#include "timeedit/MEventViewer.h"
#include "timeedit/MEventViewerSelection.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PSnapper.h"
#include "timeedit/PTimeScale.h"
#include "transport/TTime.h"

#include <algorithm>
#include <climits>
#include <limits>

namespace {

std::vector<MEvent*> sortedForDrawing(std::vector<MEvent*> events) {
    MEventDrawOrder::sort(events);
    return events;
}

}  // namespace

double MEventViewer::localTimeAt(int x) const {
    TTime time;
    pixelToTime(x, time);
    MEditContext* context = getContext();
    const double global = time.getValueIn(TTimeDomain());
    return context ? context->toLocal(global) : global;
}

double MEventViewer::globalTimeAt(int x) const {
    TTime time;
    pixelToTime(x, time);
    return time.getValueIn(TTimeDomain());
}

// ---- Painting ----------------------------------------------------------------------------

bool MEventViewer::drawSubviews(const URect& updateRect) {
    if (!hasDrawDevice()) return false;
    UDrawPort port(this);
    port.setClipRect(updateRect);
    port.setBrush(getViewBackground());
    port.fillRect(updateRect);
    if (auto* range = dynamic_cast<PRangeSelection*>(getSelection()))
        range->draw(port, updateRect, UColor::fromRgb(rangeSelectionRgb));
    drawGrid(port, updateRect);
    drawBehindEvents(port, updateRect);
    drawEvents(port, updateRect);
    drawCursor(updateRect, getCursorPosition());
    return true;
}

bool MEventViewer::drawEvents(UDrawPort& port, const URect& rect) {
    FSharedHolder<MAccessor> accessor(createEventAccessor(MAccessor::readMode));
    if (!accessor) return false;
    URect area(rect);
    if (hasViewFlag(noExtentFlag)) area.left -= noExtentDrawMargin;
    const double left = localTimeAt(area.left);
    const double right = localTimeAt(area.right);
    if (hasViewFlag(noExtentFlag)) return drawWithoutExtent(port, area, *accessor, left, right);
    if (hasViewFlag(sortedDrawingFlag)) return drawSorted(port, area, *accessor, left, right);
    return drawInOrder(port, area, *accessor, left, right);
}

bool MEventViewer::drawWithoutExtent(UDrawPort& port, const URect& rect, MAccessor& accessor, double left,
                                     double right) {
    for (accessor.first(); !accessor.isDone();) {
        MEvent* event = accessor.next();
        if (event->getStart() > right) break;
        MEvent* following = accessor.isDone() ? nullptr : accessor.current();
        if (following && following->getStart() < left) continue;
        drawOne(event, port, rect, false);
    }
    return true;
}

bool MEventViewer::drawSorted(UDrawPort& port, const URect& rect, MAccessor& accessor, double left, double right) {
    MEditContext* context = getContext();
    std::vector<MEvent*> shown;
    shown.reserve(sortedGrowStep);
    for (accessor.first(); !accessor.isDone();) {
        MEvent* event = accessor.next();
        if (event->getStart() < right && context->getLocalEnd(event) >= left) shown.push_back(event);
    }
    for (MEvent* event : sortedForDrawing(std::move(shown))) drawOne(event, port, rect, false);
    return true;
}

bool MEventViewer::drawInOrder(UDrawPort& port, const URect& rect, MAccessor& accessor, double left, double right) {
    MEditContext* context = getContext();
    const bool mutedLook = context->getParent() && (context->getTrackFlags() & cutAtPartStartFlag);
    for (accessor.first(); !accessor.isDone();) {
        MEvent* event = accessor.next();
        if (event->getStart() > right) break;
        if (context->getLocalEnd(event) < left) continue;
        drawOne(event, port, rect, mutedLook && startsBeforePart(event));
    }
    return true;
}

bool MEventViewer::startsBeforePart(const MEvent* event) const {
    MEditContext* context = getContext();
    const MEditContext* parent = context->getParent();
    if (!parent || !context->getEvent() || event->isMuted()) return false;
    const double partStart = context->toLocal(parent->getStart(context->getEvent()));
    return event->getStart() < partStart - partStartTolerance;
}

bool MEventViewer::drawOne(MEvent* event, UDrawPort& port, const URect& rect, bool mutedLook) {
    URect eventRect;
    if (!getEventRect(event, eventRect)) return false;
    if (!hasViewFlag(noExtentFlag) && !eventRect.intersects(rect)) return false;
    if (!mutedLook) return drawEvent(event, port, eventRect, rect);
    event->setMuted(true);
    const bool drawn = drawEvent(event, port, eventRect, rect);
    event->setMuted(false);
    return drawn;
}

// ---- Hit tests ---------------------------------------------------------------------------

double MEventViewer::reachEnd(MAccessor& accessor, MEvent* event) {
    if (!hasViewFlag(noExtentFlag)) return getContext()->getLocalEnd(event);
    // The accessor stands after the event: the following one reaches to.
    return accessor.isDone() ? std::numeric_limits<double>::max() : accessor.current()->getStart();
}

CmObject* MEventViewer::findObjectAt(const UPoint& point) {
    const double t = localTimeAt(point.x);
    FSharedHolder<MAccessor> accessor(createVisibleEventAccessor(MAccessor::readMode));
    if (!accessor) return nullptr;
    MEditContext* context = getContext();
    URect rect;
    if (hasViewFlag(sortedDrawingFlag)) {
        std::vector<MEvent*> hits;
        for (accessor->first(); !accessor->isDone();) {
            MEvent* event = accessor->next();
            if (event->isEnabled() && event->getStart() < t && t < context->getLocalEnd(event)) hits.push_back(event);
        }
        hits = sortedForDrawing(std::move(hits));
        for (auto it = hits.rbegin(); it != hits.rend(); ++it)
            if (getEventRect(*it, rect) && rect.contains(point)) return *it;
        return nullptr;
    }
    MEvent* found = nullptr;
    for (accessor->first(); !accessor->isDone();) {
        MEvent* event = accessor->next();
        if (!event->isEnabled() || reachEnd(*accessor, event) < t) continue;
        if (!getEventRect(event, rect)) continue;
        if (point.x < rect.left) break;
        if (rect.contains(point)) found = event;
    }
    return found;
}

bool MEventViewer::collectObjectsInRect(const URect& area, CmContainer& list) {
    FSharedHolder<MAccessor> accessor(createVisibleEventAccessor(MAccessor::readMode));
    if (!accessor) return false;
    if (isRange(getSelection())) installRowFilter(accessor.get());
    const double left = localTimeAt(area.left);
    const double right = localTimeAt(area.right);
    bool added = false;
    URect rect;
    for (accessor->first(); !accessor->isDone();) {
        MEvent* event = accessor->next();
        if (event->getStart() > right) break;
        if (!event->isEnabled() || reachEnd(*accessor, event) < left) continue;
        if (!getEventRect(event, rect) || !rect.intersects(area)) continue;
        list.add(event);
        added = true;
    }
    return added;
}

bool MEventViewer::collectObjectsInRangeSelection(CmContainer& list) {
    auto* range = dynamic_cast<PRangeSelection*>(getSelection());
    MEditContext* context = getContext();
    if (!range || !context || range->getRowCount() < 1) return false;
    const double from = range->getStart().getValueIn(TTimeDomain());
    const double to = range->getEnd().getValueIn(TTimeDomain());
    FSharedHolder<MAccessor> accessor(createEventAccessor(MAccessor::readMode));
    if (!accessor) return false;
    installRowFilter(accessor.get());
    bool added = false;
    for (accessor->first(); !accessor->isDone();) {
        MEvent* event = accessor->next();
        const double start = context->getStart(event);
        if (start >= to) break;
        const double end = context->getEnd(event);
        if (!event->isEnabled() || end <= from) continue;
        const double overlap = start < from ? end - from : to - start;
        if (overlap <= minimumRangeOverlap) continue;
        list.add(event);
        added = true;
    }
    return added;
}

bool MEventViewer::getObjectRect(CmObject* object, URect& out) {
    auto* event = dynamic_cast<MEvent*>(object);
    return event && getEventRect(event, out);
}

// ---- Selection highlight -----------------------------------------------------------------

bool MEventViewer::getSelectionRect(GSelection* selection, URect& out) {
    if (!selection) selection = getSelection();
    if (isRange(selection)) return MTimeView::getSelectionRect(selection, out);
    if (!selection || selection->getKind() != GSelection::listKind) return false;
    bool any = false;
    auto walk = selection->createIterator();
    URect rect;
    while (!walk->isDone()) {
        if (!getObjectRect(walk->next(), rect)) continue;
        if (any)
            out.unionWith(rect);
        else
            out = rect;
        any = true;
    }
    return any;
}

bool MEventViewer::hideSelection(GSelection* selection) {
    if (!selection) selection = getSelection();
    if (isRange(selection) || !selection) return MTimeView::hideSelection(selection);
    setViewFlag(highlightDirtyFlag | selectionShownFlag, false);
    repaintSelection(selection);
    return true;
}

bool MEventViewer::showSelection(GSelection* selection) {
    if (!selection) selection = getSelection();
    if (isRange(selection) || !selection) return MTimeView::showSelection(selection);
    setViewFlag(highlightDirtyFlag, false);
    setViewFlag(selectionShownFlag, true);
    repaintSelection(selection);
    return true;
}

void MEventViewer::repaintSelection(GSelection* selection) {
    URect area;
    URect visible;
    if (!getSelectionRect(selection, area) || !getVisibleClientRect(visible)) return;
    area.inset(-1);
    if (!area.intersect(visible) || area.isEmpty()) return;
    redrawRect(area);
}

// ---- Snapping ----------------------------------------------------------------------------

bool MEventViewer::snapRow(int& y, CmObject* dragged) {
    auto* pack = dynamic_cast<UDragPack*>(dragged);
    int row = 0;
    if (pack && pack->isFromView(this) && !hasViewFlag(noRowsFlag)) {
        int startRow = 0;
        int firstRow = 0;
        int lastRow = 0;
        const URect& dragRect = pack->getDragRect();
        if (!rowFromPixel(pack->getStartPoint().y, startRow) || !rowFromPixel(y, row)) return false;
        rowFromPixel(dragRect.top, firstRow);
        rowFromPixel(dragRect.bottom - 1, lastRow);
        int delta = row - startRow;
        const int low = std::min(firstRow, lastRow);
        const int high = std::max(firstRow, lastRow);
        const int limit = getLastRow();
        if (low + delta < 0) delta = -low;
        if (limit >= 0 && high + delta > limit) delta = limit - high;
        return pixelFromRow(startRow + delta, y);
    }
    if (rowFromPixel(y, row) && pixelFromRow(row, y)) return true;
    if (getLastRow() < 0) y = 0;
    return true;
}

bool MEventViewer::shufflePosition(double& global, CmObject* dragged) {
    GSelection* selection = getSelection();
    MEditContext* context = getContext();
    if (!isShuffle() || !dynamic_cast<UDragPack*>(dragged) || !context || !selection ||
        selection->getKind() != GSelection::listKind)
        return false;
    std::vector<MEvent*> events;
    if (!collectSelection(collectEvents, events)) return false;
    UController* controller = UController::get();
    const bool shift = controller && (controller->pollModifiers() & UController::shiftBit);
    MCommandBatch batch(context->getRoot(), nullptr, true);
    global = context->toGlobal(batch.findShufflePosition(context->toLocal(global), context, events, !shift, true));
    return true;
}

bool MEventViewer::constrainPoint(UPoint& point, CmObject* dragged) {
    snapRow(point.y, dragged);
    double shuffled = globalTimeAt(point.x);
    if (shufflePosition(shuffled, dragged)) {
        timeToPixel(TTime(TTimeDomain(), shuffled), point.x);
    } else if (snapper && !snapper->isShuffle()) {
        snapper->snapPoint(point.x, dragged);
    } else if (!snapper && isSnapOn()) {
        TTime time;
        pixelToTime(point.x, time);
        const double global = snapLength(time.getValueIn(TTimeDomain()), dragged);
        timeToPixel(TTime(TTimeDomain(), global), point.x);
    }
    if (dragged || !PSnapper::isSnapToZeroCrossing()) return true;
    auto* event = dynamic_cast<MEvent*>(findObjectAt(point));
    MEditContext* context = getContext();
    MEventEditHandler* handler = context ? context->getEditHandler() : nullptr;
    double global = globalTimeAt(point.x);
    if (event && handler && handler->adjustTime(context, event, global))
        timeToPixel(TTime(TTimeDomain(), global), point.x);
    return true;
}

bool MEventViewer::snapTime(TTime& time, std::int32_t pixel, CmObject* dragged) {
    double shuffled = time.getValueIn(TTimeDomain());
    if (shufflePosition(shuffled, dragged)) {
        time.assign(TTime(TTimeDomain(), shuffled));
        return true;
    }
    if (snapper && !snapper->isShuffle()) {
        snapper->snap(time, dragged);
        if (pixel == INT_MIN || dragged || !PSnapper::isSnapToZeroCrossing()) return true;
        auto* event = dynamic_cast<MEvent*>(findObjectAt(UPoint(pixel, 0)));
        MEditContext* context = getContext();
        MEventEditHandler* handler = context ? context->getEditHandler() : nullptr;
        double global = time.getValueIn(TTimeDomain());
        if (event && handler && handler->adjustTime(context, event, global)) time.assign(TTime(TTimeDomain(), global));
        return true;
    }
    if (!snapper && isSnapOn()) time.assign(TTime(TTimeDomain(), snapLength(time.getValueIn(TTimeDomain()), dragged)));
    return true;
}

double MEventViewer::snapLength(double length, CmObject* dragged) {
    if (length <= 0.0) return 0.0;
    TTime time(TTimeDomain(), length);
    if (snapper)
        snapper->snap(time, dragged);
    else if (isSnapOn() && getTimeScale())
        getTimeScale()->snapTime(time, PTimeScale::snapNearest);
    return time.getValueIn(TTimeDomain());
}

bool MEventViewer::getSnapOffset(const UPoint& grab, CmObject* drag, int& offset) {
    GSelection* selection = getSelection();
    MEditContext* context = getContext();
    if (!selection || isRange(selection) || !context) return false;
    // A shuffle drag keeps the pack's left edge under the snapped point, so
    // the events close up against their neighbours whatever was grabbed.
    if (getSnapper() && getSnapper()->isShuffle()) {
        auto* pack = dynamic_cast<UDragPack*>(drag);
        if (!pack || pack->getDragRect().isEmpty()) return false;
        offset = pack->getDragRect().left - grab.x;
        return true;
    }
    auto walk = selection->createIterator();
    if (walk->isDone()) return false;
    auto* first = static_cast<MEvent*>(walk->next());
    const double snapOffset = first->getSecondaryOffset();
    if (snapOffset <= 0.0) return false;
    std::int32_t column = 0;
    timeToPixel(TTime(TTimeDomain(), context->eventToGlobal(first, snapOffset)), column);
    offset = column - grab.x;
    return true;
}

bool MEventViewer::getGrabOffset(const UPoint& grab, UDragPack* pack, UPoint& out) {
    int offset = 0;
    if (!getSnapOffset(grab, pack, offset)) return MTimeView::getGrabOffset(grab, pack, out);
    out = UPoint(offset, 0);
    return true;
}
