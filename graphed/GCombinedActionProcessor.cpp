#include "graphed/GCombinedActionProcessor.h"

#include "collect/FClass.h"
#include "graphed/GActionProcessor.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(GCombinedActionProcessor, GActionProcessorBase, 0)

GCombinedActionProcessor::~GCombinedActionProcessor() {
    for (const auto& child : children) child->removeDependent(this);
}

void GCombinedActionProcessor::addProcessor(GActionProcessorBase* processor) {
    if (!processor) return;
    processor->addDependent(this);
    processor->retain();
    children.emplace_back(processor);
}

void GCombinedActionProcessor::removeTopmost(std::vector<GActionProcessorBase*>& order,
                                             GActionProcessorBase* processor) {
    const auto at = std::find(order.rbegin(), order.rend(), processor);
    if (at != order.rend()) order.erase(std::next(at).base());
}

void GCombinedActionProcessor::update(CmObject* sender, FChangeMessage change) {
    if (!sender || !sender->isKindOf("GActionProcessorBase")) return;
    auto* processor = static_cast<GActionProcessorBase*>(sender);
    switch (change) {
    case recordedChange:
        redoOrder.clear();
        undoOrder.push_back(processor);
        postUpdateMenus(this);
        return;
    case undoneChange:
        redoOrder.push_back(processor);
        removeTopmost(undoOrder, processor);
        break;
    case redoneChange:
        undoOrder.push_back(processor);
        removeTopmost(redoOrder, processor);
        break;
    case clearedChange:
        std::erase(undoOrder, processor);
        std::erase(redoOrder, processor);
        break;
    default: return;
    }
    postIfUpdating();
}

bool GCombinedActionProcessor::record(GAction* action) {
    GActionProcessorBase* target = recordTarget ? recordTarget : GActionProcessor::getApplicationProcessor();
    return target && target->record(action);
}

void GCombinedActionProcessor::undo() {
    if (!undoOrder.empty()) undoOrder.back()->undo();
}

void GCombinedActionProcessor::redo() {
    if (!redoOrder.empty()) redoOrder.back()->redo();
}

void GCombinedActionProcessor::clear() {
    for (const auto& child : children) child->clear();
    undoOrder.clear();
    redoOrder.clear();
}

bool GCombinedActionProcessor::removeActionsOf(CmObject* object) {
    bool removed = false;
    for (const auto& child : children) removed = child->removeActionsOf(object) || removed;
    return removed;
}

bool GCombinedActionProcessor::removeAction(GAction* action) {
    return std::any_of(children.begin(), children.end(),
                       [action](const auto& child) { return child->removeAction(action); });
}

GAction* GCombinedActionProcessor::findAction(GActionFilter& filter) {
    for (const auto& child : children)
        if (GAction* found = child->findAction(filter)) return found;
    return nullptr;
}

GAction* GCombinedActionProcessor::findTopAction(GActionFilter& filter) {
    for (const auto& child : children)
        if (GAction* found = child->findTopAction(filter)) return found;
    return nullptr;
}

void GCombinedActionProcessor::setUpdateMenus(bool on, bool postNow) {
    for (const auto& child : children) child->setUpdateMenus(on, postNow);
    GActionProcessorBase::setUpdateMenus(on, postNow);
}
