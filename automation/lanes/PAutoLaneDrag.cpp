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
    setPhase(phaseBegin);
    view->trackObject(this, start);
    setPhase(phaseMove);
    UPoint last = start;
    while (tracker.waitAndPaint()) {
        const UPoint point = tracker.getMouse();
        if (point.equals(last)) continue;
        view->trackObject(this, point);
        last = point;
    }
    setPhase(phaseEnd);
    view->trackObject(this, last);
    return true;
}
