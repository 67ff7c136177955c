#include "automation/lanes/PAutoLaneDrag.h"

#include "collect/FClass.h"
#include "graphed/GViewer.h"
#include "gui/controls/UPressTracker.h"

TARVEX_DEFINE_CLASS(PAutoLaneDrag, GDirectManipulator, 0)

PAutoLaneDrag::PAutoLaneDrag(GViewer* view, const UPoint& start, CmObject* object)
    : GDirectManipulator(view, start, freeX | freeY, object), pressModifiers(pollModifiers()) {
}

bool PAutoLaneDrag::track() {
    if (!view) return false;
    UPressTracker tracker(view);
    // The lane changes the points first; the hooks then show what they became.
    setPhase(phaseBegin);
    view->trackObject(this, start);
    notifyPhase(start, phaseBegin, false);
    UPoint last = start;
    while (tracker.waitAndPaint()) {
        const UPoint point = tracker.getMouse();
        if (point.equals(last)) continue;
        setPhase(phaseMove);
        view->trackObject(this, point);
        notifyPhase(point, phaseMove, false);
        last = point;
    }
    notifyPhase(last, phaseEnd, false);
    view->trackObject(this, last);
    return true;
}
