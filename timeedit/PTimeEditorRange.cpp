// The visible range of PTimeEditor: setting and reading it, zooming around a
// time, fitting the views to the time scale's range and following the song
// position with autoscroll, page turning or a stationary cursor.
#include "collect/FDependencies.h"
#include "gui/values/UScrollValue.h"
#include "gui/views/UScrollView.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTimeView.h"
#include "transport/TTimeValue.h"
#include "transport/TransportDevice.h"

#include <cmath>

namespace {

void flushNotifications() {
    if (FDependencies* table = FDependencies::getGlobal()) table->flushDeferred(nullptr);
}

// Brackets a change of the window's drawing deferral.
class DeferredDrawing {
public:
    explicit DeferredDrawing(UWindow& window)
        : window(window), wasDeferred(window.getState() & UWindow::DrawingDeferred) {
        window.setDrawingDeferred(true);
    }
    ~DeferredDrawing() { window.setDrawingDeferred(wasDeferred); }
    DeferredDrawing(const DeferredDrawing&) = delete;
    DeferredDrawing& operator=(const DeferredDrawing&) = delete;
    bool wasDeferredBefore() const { return wasDeferred; }

private:
    UWindow& window;
    bool wasDeferred { false };
};

// The time value takes the time without telling its client, the editor, which
// would set the range again; its dependents (an overview) still follow it.
void setQuietly(TTimeValue* value, const TTime& time) {
    value->setTime(time);
}

}  // namespace

bool PTimeEditor::getVisibleRange(TTime& start, TTime& end) const {
    UScrollView* pane = getContentPane();
    if (!pane) return false;
    URect viewport;
    pane->getViewportRect(viewport);
    const int x = horizontalScroll->getValue();
    timeScale->pixelToTime(x, start);
    timeScale->pixelToTime(x + viewport.getWidth(), end);
    return true;
}

void PTimeEditor::applyVisibleRange(const TTime& start, const TTime& end) {
    setQuietly(startValue, start);
    setQuietly(endValue, end);
}

void PTimeEditor::setScrollColumn(int column) {
    horizontalScroll->userSetValue(column);
}

bool PTimeEditor::setVisibleRange(const TTime& requestedStart, const TTime& requestedEnd, bool redraw) {
    // Copies: the times may be the start and end values' own, which updateRange rewrites.
    const TTime start(requestedStart);
    const TTime end(requestedEnd);
    UScrollView* pane = getContentPane();
    if (!pane) return false;
    const double span = timeScale->scaleValueOf(end) - timeScale->scaleValueOf(start);
    if (!(span > 0.0) || !std::isfinite(span)) return false;
    URect viewport;
    pane->getViewportRect(viewport);
    if (viewport.getWidth() <= 0) return false;
    stateFlags |= zoomingFlag;
    bool paintAfter = false;
    {
        DeferredDrawing deferral(*this);
        timeScale->setZoom(span / viewport.getWidth());
        updateRange(redraw);
        setScrollColumn(columnOf(start));
        applyVisibleRange(start, end);
        if (redraw) flushNotifications();
        paintAfter = redraw && !deferral.wasDeferredBefore();
    }
    if (paintAfter) paintNow();
    stateFlags &= ~zoomingFlag;
    renewStamp();
    return true;
}

bool PTimeEditor::zoomTo(const TTime& centre, float zoom, bool redraw, bool centred) {
    if (!getContentPane()) return false;
    stateFlags |= zoomingFlag;
    TTime point(centre);
    if (centred && (point.isLess(startValue->getTime()) || point.isGreater(endValue->getTime()))) {
        const double middle =
            (startValue->getTime().getValueIn(point.getDomain()) + endValue->getTime().getValueIn(point.getDomain())) /
            2.0;
        point.setValue(middle);
    }
    bool paintAfter = false;
    {
        DeferredDrawing deferral(*this);
        const std::int32_t distance = columnOf(point) - columnOf(startValue->getTime());
        timeScale->setZoom(zoom);
        updateRange(redraw);
        if (centred) {
            const std::int32_t s = columnOf(startValue->getTime());
            const std::int32_t e = columnOf(endValue->getTime());
            setScrollColumn(columnOf(point) - (e - s) / 2);
        } else {
            setScrollColumn(columnOf(point) - distance);
        }
        if (redraw) flushNotifications();
        paintAfter = redraw && !deferral.wasDeferredBefore();
    }
    if (paintAfter) paintNow();
    stateFlags &= ~zoomingFlag;
    renewStamp();
    return true;
}

bool PTimeEditor::zoomByFactor(const TTime& centre, float factor, bool redraw, bool centred) {
    return zoomTo(centre, static_cast<float>(timeScale->getZoom() * factor), redraw, centred);
}

bool PTimeEditor::zoomStep(bool in) {
    stateFlags |= redrawDeferredFlag;
    const bool answer = zoomByFactor(cursorTime, static_cast<float>(in ? zoomInFactor : zoomOutFactor), true, true);
    stateFlags &= ~redrawDeferredFlag;
    if (stateFlags & redrawPendingFlag) {
        stateFlags &= ~redrawPendingFlag;
        stateFlags |= delayedRedrawFlag;
    }
    return answer;
}

void PTimeEditor::updateRange(bool redraw) {
    bringScaleRange();
    for (int index = 0; index < getViewCount(); ++index) {
        auto* view = dynamic_cast<PTimeView*>(getViewAt(index));
        if (!view || !view->fitWidthToTimeRange()) continue;
        view->setCursorPosition(cursorColumn, false);
        if (redraw) view->invalidate();
    }
    for (int index = 0; index < panes.getCount(); ++index)
        static_cast<UScrollView*>(panes.at(index))->updateScrollRanges();
    TTime start;
    TTime end;
    if (getVisibleRange(start, end)) applyVisibleRange(start, end);
}

void PTimeEditor::fitRange() {
    UScrollView* pane = getContentPane();
    if (!pane || !pane->getContentView()) return;
    URect viewport;
    pane->getViewportRect(viewport);
    if (pane->getContentView()->getWidth() < viewport.getWidth())
        setVisibleRange(timeScale->getRangeStart(), timeScale->getRangeEnd(), true);
}

void PTimeEditor::getEarliestViewStart(TTime& out) const {
    out.assign(TTime(TTimeDomain(), earliestStartSeconds));
    for (int index = 0; index < getViewCount(); ++index) {
        auto* view = dynamic_cast<PTimeView*>(getViewAt(index));
        if (!view || view == timeRuler) continue;
        TTime start;
        view->getStartTime(start);
        if (start.isLess(out)) out.assign(start);
    }
}

void PTimeEditor::getLatestViewEnd(TTime& out) const {
    out.assign(TTime());
    for (int index = 0; index < getViewCount(); ++index) {
        auto* view = dynamic_cast<PTimeView*>(getViewAt(index));
        if (!view || view == timeRuler) continue;
        TTime end;
        view->getEndTime(end);
        if (end.isGreater(out)) out.assign(end);
    }
}

// ---- Following the song position ---------------------------------------------------------

void PTimeEditor::moveCursors(int column) {
    for (int index = 0; index < getViewCount(); ++index)
        if (auto* view = dynamic_cast<PTimeView*>(getViewAt(index))) view->setCursorPosition(column, true);
}

bool PTimeEditor::followPosition(const TTime& time) {
    const std::int32_t x = columnOf(time);
    if (x == cursorColumn) return true;
    cursorTime.assign(time);
    if (stateFlags & trackingFlag) {
        TransportDevice* device = TransportDevice::get();
        const bool editing = device && device->isEditMode() && !device->isRunning();
        if (!(stateFlags & positionRestoredFlag) && editing) moveCursors(x);
        cursorColumn = x;
        return true;
    }
    stateFlags &= ~positionRestoredFlag;
    const bool autoscroll = autoScrollValue->getValue() && !(stateFlags & autoScrollPausedFlag);
    GViewer* first = getViewCount() > 0 ? getViewAt(0) : nullptr;
    URect visible;
    if (!(autoscroll || (stateFlags & forceShowFlag)) || !first || !first->getVisibleClientRect(visible)) {
        moveCursors(x);
        cursorColumn = x;
        return true;
    }
    turnPage(x, visible);
    return true;
}

void PTimeEditor::turnPage(int x, const URect& visible) {
    const int left = visible.left;
    const int right = visible.right;
    const bool forceShow = stateFlags & forceShowFlag;
    moveCursors(x);
    if (stationaryCursors && !forceShow) {
        cursorColumn = x;
        setScrollColumn(x - (right - left) / 2);
        return;
    }
    const int step = x - cursorColumn;
    cursorColumn = x;
    const int margin = forceShow ? 0 : (right - left) / 10 - 1;
    if ((left <= 0 || x >= left) && x <= right - margin) return;
    if (forceShow) {
        getViewAt(0)->scrollPointIntoView(UPoint(x, visible.top));
        return;
    }
    int column = step > 0 ? x - margin : x + margin - (right - left);
    setScrollColumn(column < 0 ? 0 : column);
}
