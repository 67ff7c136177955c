#include "tools/PRangeSelectManipulator.h"

#include "collect/FClass.h"
#include "gui/application/UController.h"
#include "gui/controls/UPressTracker.h"
#include "gui/grid/UScale.h"
#include "gui/windows/UWindow.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PTimeView.h"

#include <algorithm>
#include <cstdlib>

TARVEX_DEFINE_CLASS(PRangeSelectManipulator, GManipulator, 0)

namespace {

// Redraws the part of the view the selection covered before or covers now.
void redrawChange(PTimeView* view, PRangeSelection* selection, URect before) {
    URect after;
    selection->getRect(after);
    before.unionWith(after);
    URect visible;
    if (view->getVisibleClientRect(visible) && before.intersect(visible) && !before.isEmpty()) view->redrawRect(before);
}

}  // namespace

PRangeSelectManipulator::PRangeSelectManipulator(GViewer* view, const UPoint& point, UScale* verticalScale,
                                                 std::uint32_t mode)
    : GManipulator(view, point, view ? view->getSelection() : nullptr), mode(mode), verticalScale(verticalScale) {
}

PTimeView* PRangeSelectManipulator::timeView() const {
    return view && view->isKindOf("PTimeView") ? static_cast<PTimeView*>(view) : nullptr;
}

PRangeSelection* PRangeSelectManipulator::range() const {
    GSelection* selection = view ? view->getSelection() : nullptr;
    return selection && selection->isKindOf("PRangeSelection") ? static_cast<PRangeSelection*>(selection) : nullptr;
}

TTime PRangeSelectManipulator::getStartTime() const {
    PRangeSelection* selection = range();
    const bool anchorFirst = anchorTime.isLessOrEqual(currentTime);
    if (selection) selection->setFlag(PRangeSelection::anchorAtStartFlag, anchorFirst);
    return anchorFirst ? anchorTime : currentTime;
}

TTime PRangeSelectManipulator::getEndTime() const {
    PRangeSelection* selection = range();
    const bool anchorFirst = anchorTime.isLessOrEqual(currentTime);
    if (selection) selection->setFlag(PRangeSelection::anchorAtStartFlag, anchorFirst);
    return anchorFirst ? currentTime : anchorTime;
}

int PRangeSelectManipulator::rowAtPixel(int y) const {
    PRangeSelection* selection = range();
    if (!verticalScale || !selection || (selection->getFlags() & PRangeSelection::allRowsFlag)) return 0;
    return selection->rowAtPixel(y);
}

void PRangeSelectManipulator::snap(TTime& time, int y) const {
    if (PTimeView* timeViewer = timeView()) timeViewer->snapTime(time, y, const_cast<PRangeSelectManipulator*>(this));
}

void PRangeSelectManipulator::timeAt(int x, int y, TTime& out) const {
    timeView()->pixelToTime(x, out);
    snap(out, y);
}

// ---- Tracking ----------------------------------------------------------------------------

bool PRangeSelectManipulator::track() {
    PRangeSelection* selection = range();
    PTimeView* timeViewer = timeView();
    if (!selection || !timeViewer) return false;
    UPressTracker tracker(view);
    selection->setFlag(PRangeSelection::anchorAtStartFlag, false);
    anchorTime = TTime(selection->getTimeDomain(), 0.0);
    timeAt(start.x, start.y, anchorTime);
    currentTime = anchorTime;
    std::int32_t column = start.x;
    timeViewer->timeToPixel(anchorTime, column);
    start.x = column;
    lastTime = anchorTime;
    if (mode & extendMode)
        beginExtend(selection, tracker);
    else
        beginNew(selection);
    notifyPhase(start, phaseBegin, true);
    currentRow = lastRow;
    follow(selection, tracker);
    return true;
}

void PRangeSelectManipulator::beginNew(PRangeSelection* selection) {
    PTimeView* timeViewer = timeView();
    timeViewer->hideSelection(selection);
    const int modifiers = pollModifiers();
    const bool allRows = (modifiers & UController::controlBit) && (modifiers & UController::shiftBit);
    selection->setFlag(PRangeSelection::allRowsFlag, allRows);
    anchorRow = lastRow = rowAtPixel(start.y);
    selection->setRange(anchorTime, anchorTime);
    selection->setRows(anchorRow, anchorRow);
}

void PRangeSelectManipulator::beginExtend(PRangeSelection* selection, UPressTracker& tracker) {
    anchorRow = lastRow = rowAtPixel(start.y);
    pressedStart = selection->getStart();
    pressedEnd = selection->getEnd();
    if (pressedStart.isEqual(pressedEnd) && anchorTime.isEqual(pressedStart) && !(mode & toggleRowsMode)) {
        timeView()->hideSelection(selection);
        anchorRow = (selection->getFlags() & PRangeSelection::anchorFirstRowFlag) ? selection->getFirstRow()
                                                                                  : selection->getLastRow();
        return;
    }
    pressedInside =
        extendRows(selection) && anchorTime.isGreaterOrEqual(pressedStart) && anchorTime.isLessOrEqual(pressedEnd);
    if (mode & rowsOnlyMode) return;
    if (pressedInside && !waitForTimeDrag(tracker)) {
        anchorTime = pressedStart;
        currentTime = pressedEnd;
        return;
    }
    extendTime(selection);
}

// Whether the rows took part: a press then counts as inside or outside the range.
bool PRangeSelectManipulator::extendRows(PRangeSelection* selection) {
    const bool allRows = selection->getFlags() & PRangeSelection::allRowsFlag;
    if (!verticalScale || (mode & timeOnlyMode) || (allRows && !(mode & toggleRowsMode))) return false;
    if (mode & toggleRowsMode)
        toggleRow(selection);
    else
        spanRows(selection);
    return true;
}

void PRangeSelectManipulator::toggleRow(PRangeSelection* selection) {
    UWindow* window = view->getWindow();
    const bool wasDeferred = window && (window->getState() & UWindow::DrawingDeferred);
    if (window) window->setDrawingDeferred(true);
    timeView()->hideSelection(selection);
    if (selection->getFlags() & PRangeSelection::allRowsFlag) {
        selection->selectRowSpan(0, selection->getLastRow());
        selection->setFlag(PRangeSelection::allRowsFlag, false);
        anchorRow = lastRow = rowAtPixel(start.y);
    }
    if (selection->isRowSelected(anchorRow))
        selection->deselectRow(anchorRow);
    else
        selection->selectRow(anchorRow);
    timeView()->showSelection(selection);
    if (window) window->setDrawingDeferred(wasDeferred);
}

void PRangeSelectManipulator::spanRows(PRangeSelection* selection) {
    const int first = selection->getFirstRow();
    const int last = selection->getLastRow();
    int fixed = (selection->getFlags() & PRangeSelection::anchorFirstRowFlag) ? first : last;
    if ((mode & rowsOnlyMode) && selection->getRowCount() > 1)
        fixed = std::abs(anchorRow - first) > std::abs(anchorRow - last) ? first : last;
    const bool contiguous = selection->areRowsContiguous();
    UWindow* window = view->getWindow();
    const bool wasDeferred = window && (window->getState() & UWindow::DrawingDeferred);
    if (!contiguous && window) window->setDrawingDeferred(true);
    if (!contiguous) timeView()->hideSelection(selection);
    URect before;
    selection->getRect(before);
    selection->selectRowSpan(std::min(fixed, anchorRow), std::max(fixed, anchorRow));
    if (contiguous)
        redrawChange(timeView(), selection, before);
    else
        timeView()->showSelection(selection);
    if (!contiguous && window) window->setDrawingDeferred(wasDeferred);
    anchorRow = fixed;
}

// True when the mouse moved more than the threshold sideways before the release.
bool PRangeSelectManipulator::waitForTimeDrag(UPressTracker& tracker) {
    while (tracker.waitAndPaint()) {
        UPoint mouse = tracker.getMouse();
        view->constrainPoint(mouse, this);
        if (std::abs(mouse.x - start.x) > dragThreshold) return true;
    }
    return false;
}

void PRangeSelectManipulator::extendTime(PRangeSelection* selection) {
    const TTime pressed(anchorTime);
    URect before;
    selection->getRect(before);
    const bool nearerEnd = anchorTime.diff(pressedStart) > pressedEnd.diff(anchorTime);
    if (anchorTime.isGreater(pressedEnd) || (!anchorTime.isLess(pressedStart) && nearerEnd)) {
        selection->setRange(pressedStart, pressed);
        anchorTime = pressedStart;
    } else {
        selection->setRange(pressed, pressedEnd);
        anchorTime = pressedEnd;
    }
    currentTime = pressed;
    lastTime = pressed;
    redrawChange(timeView(), selection, before);
}

void PRangeSelectManipulator::follow(PRangeSelection* selection, UPressTracker& tracker) {
    URect visible = visibleRect();
    UPoint last = start;
    while (tracker.waitAndPaint()) {
        const UPoint mouse = tracker.getMouse();
        if (!visible.contains(mouse) && view->scrollPointIntoView(mouse)) visible = visibleRect();
        TTime time(lastTime);
        if (!(mode & rowsOnlyMode)) timeAt(mouse.x, mouse.y, time);
        const int row = (mode & (timeOnlyMode | toggleRowsMode)) ? lastRow : rowAtPixel(mouse.y);
        notifyPhase(mouse, phaseMove, true);
        const bool allRows = selection->getFlags() & PRangeSelection::allRowsFlag;
        URect before;
        selection->getRect(before);
        const bool rowChanged = row != lastRow;
        const bool timeChanged = !time.isEqual(lastTime);
        if (rowChanged && verticalScale && !allRows) {
            currentRow = row;
            selection->selectRowSpan(std::min(anchorRow, row), std::max(anchorRow, row));
        }
        if (timeChanged) {
            currentTime = time;
            selection->setRange(getStartTime(), getEndTime());
            selection->setFlag(PRangeSelection::shownFlag, true);
        }
        if (rowChanged || timeChanged) {
            redrawChange(timeView(), selection, before);
            lastTime = time;
            lastRow = row;
        }
        last = mouse;
    }
    notifyPhase(last, phaseEnd, true);
}
