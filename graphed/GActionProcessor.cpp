#include "graphed/GActionProcessor.h"

#include "collect/FClass.h"
#include "graphed/GActionFilter.h"
#include "graphed/GActionStackDialog.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(GActionProcessor, GActionProcessorBase, 0)

namespace {

GActionProcessor* applicationProcessor = nullptr;

}  // namespace

GActionProcessor* GActionProcessor::getApplicationProcessor() {
    return applicationProcessor;
}

void GActionProcessor::setApplicationProcessor(GActionProcessor* processor) {
    applicationProcessor = processor;
}

// A deque drops its oldest action in constant time, whatever the depth.
bool GActionProcessor::record(GAction* action) {
    if (!action || !action->isReversible()) return false;
    redoStack.clear();
    const int maximum = getMaximumUndo();
    if (maximum != unlimitedUndo) {
        while (!undoStack.empty() && static_cast<int>(undoStack.size()) >= maximum) undoStack.pop_front();
    }
    if (maximum != noUndo) {
        action->retain();
        undoStack.emplace_back(action);
    }
    postIfUpdating();
    announce(recordedChange);
    return true;
}

void GActionProcessor::undo() {
    if (undoStack.empty()) return;
    FSharedHolder<GAction> action(std::move(undoStack.back()));
    undoStack.pop_back();
    action->undo();
    redoStack.push_back(std::move(action));
    postIfUpdating();
    announce(undoneChange);
}

void GActionProcessor::redo() {
    if (redoStack.empty()) return;
    FSharedHolder<GAction> action(std::move(redoStack.back()));
    redoStack.pop_back();
    action->redo();
    undoStack.push_back(std::move(action));
    postIfUpdating();
    announce(redoneChange);
}

void GActionProcessor::clear() {
    undoStack.clear();
    redoStack.clear();
    announce(clearedChange);
}

bool GActionProcessor::removeReferring(Stack& stack, const CmObject* object) {
    const auto removed =
        std::erase_if(stack, [object](const FSharedHolder<GAction>& action) { return action->refersTo(object); });
    return removed > 0;
}

bool GActionProcessor::removeActionsOf(CmObject* object) {
    const bool fromUndo = removeReferring(undoStack, object);
    const bool fromRedo = removeReferring(redoStack, object);
    if (fromUndo || fromRedo) {
        postIfUpdating();
        announce(droppedChange);
    }
    return true;
}

// From the top down; an action left without any target once the sub-action
// is gone goes with it.
bool GActionProcessor::removeFrom(Stack& stack, GAction* action) {
    for (auto at = stack.rbegin(); at != stack.rend(); ++at) {
        const bool itself = at->get() == action;
        if (!itself && !(*at)->removeSubAction(action)) continue;
        if (itself || !(*at)->hasTarget()) stack.erase(std::next(at).base());
        return true;
    }
    return false;
}

bool GActionProcessor::removeAction(GAction* action) {
    if (!removeFrom(undoStack, action) && !removeFrom(redoStack, action)) return false;
    postIfUpdating();
    announce(droppedChange);
    return true;
}

GAction* GActionProcessor::findIn(const Stack& stack, GActionFilter& filter, bool topLevel) {
    for (auto at = stack.rbegin(); at != stack.rend(); ++at) {
        GAction* action = at->get();
        if (filter.accept(action)) return action;
        if (GAction* inside = action->findSubAction(filter)) return topLevel ? action : inside;
    }
    return nullptr;
}

GAction* GActionProcessor::findAction(GActionFilter& filter) {
    GAction* found = findIn(undoStack, filter, false);
    return found ? found : findIn(redoStack, filter, false);
}

GAction* GActionProcessor::findTopAction(GActionFilter& filter) {
    GAction* found = findIn(undoStack, filter, true);
    return found ? found : findIn(redoStack, filter, true);
}

void GActionProcessor::showHistory() {
    if (undoStack.empty() && redoStack.empty()) return;
    auto* dialog = new GActionStackDialog(this);
    dialog->run();
    dialog->release();
}

GAction* GActionProcessor::getUndoAt(int fromTop) const {
    const int count = getUndoCount();
    return fromTop >= 0 && fromTop < count ? undoStack[static_cast<std::size_t>(count - 1 - fromTop)].get() : nullptr;
}

GAction* GActionProcessor::getRedoAt(int fromTop) const {
    const int count = getRedoCount();
    return fromTop >= 0 && fromTop < count ? redoStack[static_cast<std::size_t>(count - 1 - fromTop)].get() : nullptr;
}

GAction* GActionProcessor::take(Stack& stack, GAction* action) {
    const auto at =
        std::find_if(stack.begin(), stack.end(), [action](const auto& held) { return held.get() == action; });
    if (at == stack.end()) return nullptr;
    GAction* taken = at->take();
    stack.erase(at);
    return taken;
}

GAction* GActionProcessor::takeFromUndo(GAction* action) {
    return take(undoStack, action);
}

GAction* GActionProcessor::takeFromRedo(GAction* action) {
    return take(redoStack, action);
}

void GActionProcessor::pushUndo(GAction* action) {
    if (action) undoStack.emplace_back(action);
}

void GActionProcessor::pushRedo(GAction* action) {
    if (action) redoStack.emplace_back(action);
}
