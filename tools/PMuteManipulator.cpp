#include "tools/PMuteManipulator.h"

#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "engine/MEvent.h"
#include "graphed/GAction.h"
#include "graphed/GSelection.h"
#include "graphed/GViewer.h"
#include "gui/controls/UPressTracker.h"
#include "timeedit/PTimeView.h"
#include "tools/PSweepRect.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(PMuteManipulator, GManipulator, 0)

PMuteManipulator::PMuteManipulator(GViewer* view, const UPoint& start, CmObject* event)
    : GManipulator(view, start, view ? view->getSelection() : nullptr), event(event) {
}

bool PMuteManipulator::track() {
    if (!view) return false;
    auto* selection = dynamic_cast<GSelection*>(context);
    const bool listSelection = selection && selection->getKind() == GSelection::listKind;
    if (listSelection) startSelection(selection);
    auto* pressed = dynamic_cast<MEvent*>(event);
    if (!pressed) return false;
    mute = pressed->isMuted() ? 0 : 1;
    sendAction(pressed);
    std::vector<CmObject*> previous;
    UPressTracker tracker(view);
    UPoint last = start;
    while (tracker.waitAndPaint()) {
        const UPoint point = PSweepRect::clampInto(tracker.getMouse(), visibleRect());
        if (point.equals(last)) continue;
        sweep(last, point, previous);
        last = point;
    }
    return true;
}

void PMuteManipulator::startSelection(GSelection* selection) {
    auto* timeView = dynamic_cast<PTimeView*>(view);
    selection->setNotify(false);
    if (timeView) timeView->hideSelection(selection);
    selection->removeAll();
    if (timeView) timeView->showSelection(selection);
    if (event) selection->add(event);
    selection->setNotify(true);
}

// An object hit again right after its previous hit is left alone; one reached
// again after others were hit in between gets the action once more.
void PMuteManipulator::sweep(const UPoint& from, const UPoint& to, std::vector<CmObject*>& previous) {
    CmLinkedList touched;
    view->collectObjectsInRect(PSweepRect::spanning(from, to), touched);
    std::vector<CmObject*> newlyHit;
    auto walk = touched.createIterator();
    while (!walk->isDone()) {
        CmObject* object = walk->next();
        if (std::find(previous.begin(), previous.end(), object) != previous.end()) continue;
        sendAction(object);
        newlyHit.push_back(object);
    }
    if (newlyHit.empty()) return;
    auto* selection = dynamic_cast<GSelection*>(context);
    if (selection && selection->getKind() == GSelection::listKind)
        for (CmObject* object : newlyHit)
            if (!selection->includes(object)) selection->add(object);
    previous.swap(newlyHit);
}

void PMuteManipulator::sendAction(CmObject* object) {
    FSharedHolder<GAction> action(new GAction(editCategory, mute ? muteAction : unmuteAction));
    action->addObjectAttribute(objectAttribute, object, false);
    FMessage message(GAction::submitMessage);
    message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
    view->handleMessage(&message);
}
