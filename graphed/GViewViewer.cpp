#include "graphed/GViewViewer.h"

#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GSelection.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(GViewViewer, GViewer, 0)

GViewViewer::~GViewViewer() {
    if (GActionProcessor* processor = GActionProcessor::getApplicationProcessor()) processor->removeActionsOf(this);
}

CmObject* GViewViewer::findObjectAt(const UPoint& point) {
    UView* hit = findSubviewAt(point, true);
    return hit == this ? nullptr : hit;
}

bool GViewViewer::getObjectRect(CmObject* object, URect& out) {
    auto* view = dynamic_cast<UView*>(object);
    if (!view) return false;
    out = view->getFrame();
    return true;
}

bool GViewViewer::collectObjectsInRect(const URect& rect, CmContainer& out) {
    bool found = false;
    for (UView* view : subviewsInOrder()) {
        if (!view->getFrame().intersects(rect)) continue;
        out.add(view);
        found = true;
    }
    return found;
}

bool GViewViewer::getSelectionRect(GSelection* selection, URect& out) {
    out = URect(unionStart, unionStart, -unionStart, -unionStart);
    if (!selection) return true;
    auto walk = selection->createIterator();
    while (!walk->isDone()) {
        auto* view = dynamic_cast<UView*>(walk->next());
        if (!view) continue;
        const URect& frame = view->getFrame();
        out = URect(std::min(out.left, frame.left), std::min(out.top, frame.top), std::max(out.right, frame.right),
                    std::max(out.bottom, frame.bottom));
    }
    return true;
}

bool GViewViewer::selectionWillChange(GSelection* selection) {
    hiliteSelection(selection, false);
    return true;
}

bool GViewViewer::selectionChanged(GSelection* selection) {
    hiliteSelection(selection, true);
    return true;
}

void GViewViewer::hiliteSelection(GSelection* selection, bool on) {
    if (!selection) return;
    auto walk = selection->createIterator();
    while (!walk->isDone()) {
        if (auto* view = dynamic_cast<UView*>(walk->next())) view->setHilited(on);
    }
}

int GViewViewer::handleMessage(FMessage* message) {
    auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
    if (!action || action->getName() != moveActionName) return GViewer::handleMessage(message);
    switch (message->getId()) {
    case GAction::submitMessage: return submitMove(action);
    case GAction::doMessage: return applyMove(action, false);
    case GAction::redoMessage: return applyMove(action, false);
    case GAction::undoMessage: return applyMove(action, true);
    default: return GViewer::handleMessage(message);
    }
}

// A drop names where the dragged objects went; the do and undo steps need
// the distance, so it is kept with the action.
int GViewViewer::submitMove(GAction* action) {
    GSelection* selection = getSelection();
    if (!selection || selection->getCount() == 0) return -1;
    auto* views = new CmLinkedList;
    views->addAllFrom(selection);
    action->addObjectAttribute(viewsAttribute, views, true);
    views->release();
    auto* origin = dynamic_cast<UPoint*>(action->getObjectAttribute("Origin"));
    auto* destination = dynamic_cast<UPoint*>(action->getObjectAttribute("Destination"));
    if (!action->getObjectAttribute(offsetAttribute) && origin && destination) {
        action->addObjectAttribute(offsetAttribute, new UPoint(destination->x - origin->x, destination->y - origin->y),
                                   true);
    }
    action->setTarget(this);
    if (GActionProcessor* processor = GActionProcessor::getApplicationProcessor()) processor->perform(action);
    return 1;
}

int GViewViewer::applyMove(GAction* action, bool undo) {
    auto* views = dynamic_cast<CmContainer*>(action->getObjectAttribute(viewsAttribute));
    auto* offset = dynamic_cast<UPoint*>(action->getObjectAttribute(offsetAttribute));
    if (!views || !offset) return -1;
    const int dx = undo ? -offset->x : offset->x;
    const int dy = undo ? -offset->y : offset->y;
    auto walk = views->createIterator();
    while (!walk->isDone()) {
        auto* view = dynamic_cast<UView*>(walk->next());
        if (!view) continue;
        URect frame(view->getFrame());
        frame.offset(dx, dy);
        view->setFrame(frame, true);
    }
    action->setReversible(true);
    return 1;
}
