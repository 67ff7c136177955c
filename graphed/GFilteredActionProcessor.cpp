#include "graphed/GFilteredActionProcessor.h"

#include "collect/FClass.h"
#include "gui/application/UController.h"

TARVEX_DEFINE_CLASS(GFilteredActionProcessor, GActionProcessorBase, 0)

GFilteredActionProcessor::GFilteredActionProcessor(GActionProcessor* parentProcessor,
                                                   std::unique_ptr<GActionFilter> actionFilter)
    : filter(std::move(actionFilter)) {
    if (!parentProcessor) return;
    parentProcessor->retain();
    parent.reset(parentProcessor);
    cachedUndo = newestAccepted(true);
    cachedRedo = newestAccepted(false);
    parent->addDependent(this);
}

GFilteredActionProcessor::~GFilteredActionProcessor() {
    if (parent) parent->removeDependent(this);
}

GAction* GFilteredActionProcessor::newestAccepted(bool undoSide) const {
    if (!parent || !filter) return nullptr;
    const int count = undoSide ? parent->getUndoCount() : parent->getRedoCount();
    for (int fromTop = 0; fromTop < count; ++fromTop) {
        GAction* action = undoSide ? parent->getUndoAt(fromTop) : parent->getRedoAt(fromTop);
        if (filter->accept(action)) return action;
    }
    return nullptr;
}

void GFilteredActionProcessor::update(CmObject* sender, FChangeMessage change) {
    if (!parent || sender != parent.get()) return;
    if (skipNextUpdate) {
        skipNextUpdate = false;
        return;
    }
    GAction* const oldUndo = cachedUndo;
    GAction* const oldRedo = cachedRedo;
    cachedUndo = newestAccepted(true);
    cachedRedo = newestAccepted(false);
    if ((cachedUndo == oldUndo && cachedRedo == oldRedo) || change == -1) return;
    postIfUpdating();
    announce(change);
}

bool GFilteredActionProcessor::record(GAction* action) {
    if (!parent) return false;
    const bool recorded = parent->record(action);
    postIfUpdating();
    return recorded;
}

void GFilteredActionProcessor::announceMove(FChangeMessage change) {
    postIfUpdating();
    const UController* controller = UController::get();
    if (controller && controller->isNoMdi() && parent->isUpdatingMenus()) postUpdateMenus(parent.get());
    skipNextUpdate = true;
    parent->changed(change);
    skipNextUpdate = false;
    announce(change);
}

void GFilteredActionProcessor::undo() {
    if (!cachedUndo) return;
    FSharedHolder<GAction> action(parent->takeFromUndo(cachedUndo));
    if (!action) return;
    action->undo();
    cachedRedo = action.get();
    parent->pushRedo(action.take());
    cachedUndo = newestAccepted(true);
    announceMove(undoneChange);
}

void GFilteredActionProcessor::redo() {
    if (!cachedRedo) return;
    FSharedHolder<GAction> action(parent->takeFromRedo(cachedRedo));
    if (!action) return;
    action->redo();
    cachedUndo = action.get();
    parent->pushUndo(action.take());
    cachedRedo = newestAccepted(false);
    announceMove(redoneChange);
}

void GFilteredActionProcessor::clear() {
    if (parent) parent->clear();
    cachedUndo = nullptr;
    cachedRedo = nullptr;
}

bool GFilteredActionProcessor::removeActionsOf(CmObject* object) {
    return parent && parent->removeActionsOf(object);
}

bool GFilteredActionProcessor::removeAction(GAction* action) {
    return parent && parent->removeAction(action);
}

GAction* GFilteredActionProcessor::findAction(GActionFilter& search) {
    return parent ? parent->findAction(search) : nullptr;
}

GAction* GFilteredActionProcessor::findTopAction(GActionFilter& search) {
    return parent ? parent->findTopAction(search) : nullptr;
}

void GFilteredActionProcessor::setUpdateMenus(bool on, bool postNow) {
    if (parent) parent->setUpdateMenus(on, postNow);
    GActionProcessorBase::setUpdateMenus(on, postNow);
}
