#include "graphed/GSelectManipulator.h"

#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/FClass.h"
#include "graphed/GSelection.h"
#include "graphed/GViewer.h"

TARVEX_DEFINE_CLASS(GSelectManipulator, GManipulator, 0)

GSelectManipulator::GSelectManipulator(GViewer* view, const UPoint& start, GSelection* selection)
    : GManipulator(view, start, selection) {
    if (!view) return;
    const URect rect(start.x, start.y, start.x + initialBandSize, start.y + initialBandSize);
    band.reset(new URubberBand(view, rect, start, URubberBand::modeMarquee));
}

bool GSelectManipulator::track() {
    if (!band || !view) return false;
    band->show();
    notifyPhase(start, phaseBegin, true);
    UPoint last = start;
    while (nextRound()) {
        const UPoint mouse = mousePoint();
        if (!visibleRect().contains(mouse)) {
            band->hide();
            view->scrollPointIntoView(mouse);
            band->show();
        }
        band->track(mouse);
        last = mouse;
        notifyPhase(mouse, phaseMove, true);
    }
    band->hide();
    notifyPhase(last, phaseEnd, true);
    return true;
}

bool GSelectManipulator::finish() {
    if (!band || !view) return false;
    URect rect;
    getBandRect(rect);
    CmLinkedList found;
    if (!view->collectObjectsInRect(rect, found)) return false;
    GSelection* selection = view->getSelection();
    if (!selection) return false;
    auto walk = found.createIterator();
    while (!walk->isDone()) selection->add(walk->next());
    view->selectionChanged(selection);
    return true;
}

void GSelectManipulator::getBandRect(URect& out) const {
    out = band ? band->getRect() : URect();
}
