#include "automation/lanes/PAutoLaneDrag.h"

#include "collect/FClass.h"
#include "graphed/GViewer.h"
#include "gui/application/UController.h"
#include "gui/controls/UPressTracker.h"

TARVEX_DEFINE_CLASS(PAutoLaneDrag, GDirectManipulator, 0)

PAutoLaneDrag::PAutoLaneDrag(GViewer* view, const UPoint& start, CmObject* object)
    : GDirectManipulator(view, start, freeX | freeY, object), pressModifiers(pollModifiers()) {
}

bool PAutoLaneDrag::track() {
    if (!view) return false;
    UPressTracker tracker(view);
    // The lane changes the points and repaints first; the hooks then show what they became
    // over the new picture, which a later repaint of the lane would otherwise cover.
    const auto showPhase = [this](const UPoint& point, int phase) {
        if (UController* controller = UController::get()) controller->flushPaint();
        notifyPhase(point, phase, false);
    };
    setPhase(phaseBegin);
    view->trackObject(this, start);
    showPhase(start, phaseBegin);
    UPoint last = start;
    while (tracker.waitAndPaint()) {
        const UPoint point = tracker.getMouse();
        if (point.equals(last)) continue;
        setPhase(phaseMove);
        view->trackObject(this, point);
        showPhase(point, phaseMove);
        last = point;
    }
    notifyPhase(last, phaseEnd, false);
    view->trackObject(this, last);
    return true;
}
