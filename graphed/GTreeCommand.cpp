#include "graphed/GTreeCommand.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GTree.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(GTreeCommand, FShared, 0)

GTreeCommand::GTreeCommand(GTree* tree, GActionProcessorBase* processor)
    : tree(tree), processor(processor ? processor : GActionProcessor::getApplicationProcessor()) {
}

int GTreeCommand::handleMessage(FMessage* message) {
    if (message->isId(GAction::doMessage)) {
        doIt();
        CmObject* action = message->getObjectAttribute(GAction::actionAttribute);
        if (undoable && action && action->isKindOf("GAction")) static_cast<GAction*>(action)->setReversible(true);
        state = done;
        return 1;
    }
    if (message->isId(GAction::undoMessage)) {
        undoIt();
        state = undone;
        return 1;
    }
    if (message->isId(GAction::redoMessage)) {
        redoIt();
        state = done;
        return 1;
    }
    if (message->isNamed(testAffectedMessage)) return affects(message->getObjectAttribute(objectAttribute)) ? 1 : 0;
    return 0;
}

GAction* GTreeCommand::makeAction(const char* title, GAction* action) {
    if (!action) action = new GAction(actionCategory, actionName);
    action->addObjectAttribute(commandAttribute, this, true);
    action->setTitle(title);
    action->setTarget(this);
    return action;
}

bool GTreeCommand::perform(const char* title, GActionProcessorBase* newProcessor) {
    if (newProcessor) processor = newProcessor;
    FSharedHolder<GAction> action(makeAction(title, nullptr));
    return processor && processor->perform(action.get());
}

bool GTreeCommand::performWithin(GAction* action, const char* title, GActionProcessorBase* newProcessor) {
    if (newProcessor) processor = newProcessor;
    if (!action) return false;
    makeAction(title, action);
    return processor && processor->perform(action);
}

void GTreeCommand::announceChange() const {
    if (tree) tree->deferChanged(1);
}
