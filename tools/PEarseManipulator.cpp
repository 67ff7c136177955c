#include "tools/PEarseManipulator.h"

#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessorBase.h"
#include "graphed/GEditor.h"
#include "graphed/GViewer.h"
#include "gui/controls/UPressTracker.h"
#include "tools/PSweepRect.h"

#include <memory>

TARVEX_DEFINE_CLASS(PEarseManipulator, GManipulator, 0)

namespace {

UTranslationRecord deleteTitle { "Delete" };

int sendActionMessage(CmObject* receiver, std::int32_t id, GAction* action) {
    FMessage message(id);
    message.addObjectAttribute(GAction::actionAttribute, action, false);
    return receiver->handleMessage(&message);
}

}  // namespace

PEarseManipulator::PEarseManipulator(GViewer* view, const UPoint& start) : GManipulator(view, start, nullptr) {
}

bool PEarseManipulator::track() {
    if (!view) return false;
    if (CmObject* pressed = view->findObjectAt(start)) erase(pressed);
    UPressTracker tracker(view);
    UPoint last = start;
    while (tracker.waitAndPaint()) {
        const UPoint point = PSweepRect::clampInto(tracker.getMouse(), visibleRect());
        if (point.equals(last)) continue;
        sweep(last, point);
        last = point;
    }
    if (combined) {
        if (GEditor* editor = view->getEditor())
            if (GActionProcessorBase* processor = editor->getActionProcessor()) processor->record(combined.get());
        combined.reset();
    }
    return true;
}

void PEarseManipulator::sweep(const UPoint& from, const UPoint& to) {
    CmLinkedList touched;
    view->collectObjectsInRect(PSweepRect::spanning(from, to), touched);
    auto walk = touched.createIterator();
    while (!walk->isDone()) erase(walk->next());
}

void PEarseManipulator::erase(CmObject* object) {
    FSharedHolder<GAction> action(new GAction(editCategory, deleteAction));
    action->addObjectAttribute(objectAttribute, object, false);
    sendActionMessage(view, GAction::submitMessage, action.get());
    CmObject* target = action->getTarget();
    if (!target) return;
    sendActionMessage(target, GAction::doMessage, action.get());
    // A deletion that cannot be undone stays done but is not recorded.
    if (!action->isReversible()) return;
    if (!combined) {
        combined.reset(new GAction(editCategory, deleteAction));
        combined->setTitle(getTranslatedString(&deleteTitle));
        combined->setReversible(true);
    }
    combined->addSubAction(action.take());
}
