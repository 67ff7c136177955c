#include "graphed/GDirectManipulator.h"

#include "collect/FClass.h"
#include "graphed/GViewer.h"
#include "gui/application/UController.h"

#include <algorithm>
#include <cstdlib>

TARVEX_DEFINE_CLASS(GDirectManipulator, GManipulator, 0)

GDirectManipulator::GDirectManipulator(GViewer* view, const UPoint& start, std::uint32_t mode, CmObject* object)
    : GManipulator(view, start, nullptr), object(object), mode(mode) {
}

bool GDirectManipulator::track() {
    if (!view) return false;
    const bool forced = (mode & axisLock) && (pollModifiers() & UController::controlBit);
    UPoint last = pointFor(start);
    view->trackObject(this, last);
    setPhase(phaseMove);
    bool scrollFailed = false;
    while (nextRound()) {
        UPoint point = pointFor(mousePoint());
        if (mode & axisLock) lockAxis(point, forced, pollModifiers() & UController::controlBit);
        if ((mode & scrollView) && !visibleRect().contains(point) && !scrollFailed) {
            scrollFailed = !scrollTowards(point);
        }
        keepInside(point);
        if (point.equals(last)) continue;
        scrollFailed = false;
        view->trackObject(this, point);
        last = point;
    }
    setPhase(phaseEnd);
    view->trackObject(this, last);
    return true;
}

UPoint GDirectManipulator::pointFor(const UPoint& mouse) const {
    UPoint point(mouse.x + grabOffset.x, mouse.y + grabOffset.y);
    if (mode & constrainPoints) view->constrainPoint(point, const_cast<GDirectManipulator*>(this));
    return point;
}

// Forced (Ctrl held at the press) the axis is chosen again on every move;
// otherwise the first choice stays while Ctrl is held.
void GDirectManipulator::lockAxis(UPoint& point, bool forced, bool controlHeld) {
    if (!forced && !controlHeld) {
        axis = Axis::none;
        return;
    }
    if (forced || axis == Axis::none) {
        axis = std::abs(point.y - start.y) < std::abs(point.x - start.x) ? Axis::horizontal : Axis::vertical;
    }
    if (axis == Axis::horizontal)
        point.y = start.y;
    else
        point.x = start.x;
}

bool GDirectManipulator::scrollTowards(const UPoint& point) {
    refreshFeedbackHooks(false, point);
    const bool moved = view->scrollPointIntoView(point);
    refreshFeedbackHooks(true, point);
    return moved;
}

void GDirectManipulator::keepInside(UPoint& point) const {
    const URect visible = visibleRect();
    if (!(mode & freeX)) point.x = std::clamp(point.x, visible.left, std::max(visible.left, visible.right));
    if (!(mode & freeY)) point.y = std::clamp(point.y, visible.top, std::max(visible.top, visible.bottom));
}
