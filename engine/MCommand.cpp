#include "engine/MCommand.h"

#include "collect/CmString.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "engine/MDataNode.h"
#include "engine/MEvent.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"

#include <string>

TARVEX_DEFINE_CLASS_NO_FACTORY(MCommand, FShared, 0)

namespace {

constexpr const char* trackPrefix { "Tr: " };
constexpr const char* partPrefix { "Pt: " };
constexpr const char* eventPrefix { "Ev: " };

const char* prefixOf(const MEvent* event) {
    if (event->isTrack()) return trackPrefix;
    return event->isPart() ? partPrefix : eventPrefix;
}

std::string nameOf(const MEvent* event) {
    const CmText* name = event->getName();
    return name ? name->getChars() : "";
}

// The text of one node, or false when the node is left out (a root's own node).
bool describeNode(const MDataNode* node, std::string& text) {
    const MEvent* first = node->getFirstReferrer();
    if (!first) {
        text = node->getNameText().getChars();
        return true;
    }
    if (first->isTrack()) {
        const MDataNode* named = node;
        const MListNode* parent = first->getParent();
        if (parent && parent->getFirstReferrer() && parent->getFirstReferrer()->isTrack()) named = parent;
        text = std::string(trackPrefix) + named->getNameText().getChars();
        return true;
    }
    if (first->isPart()) {
        if (node->getRoot() == first) return false;
        text = std::string(partPrefix) + node->getNameText().getChars();
        return true;
    }
    text = std::string(eventPrefix) + node->getNameText().getChars();
    return true;
}

}  // namespace

int MCommand::handleMessage(FMessage* message) {
    switch (message->getId()) {
    case GAction::doMessage: return handleDo(message);
    case GAction::undoMessage: return handleUndo();
    case GAction::redoMessage: return handleRedo();
    default: break;
    }
    if (message->isNamed(GAction::describeMessage)) return handleDescription(message);
    return 0;
}

int MCommand::handleDo(FMessage* message) {
    doIt();
    if (hasFlag(keepForUndoFlag)) {
        CmObject* action = message->getObjectAttribute(GAction::actionAttribute);
        if (action && action->isKindOf("GAction")) static_cast<GAction*>(action)->setReversible(true);
    }
    setState(doneState);
    return 1;
}

int MCommand::handleUndo() {
    undoIt();
    setState(undoneState);
    return 1;
}

int MCommand::handleRedo() {
    redoIt();
    setState(doneState);
    return 1;
}

int MCommand::handleDescription(FMessage* message) const {
    CmObject* text = message->getObjectAttribute(GAction::stringAttribute);
    if (!text || !text->isKindOf("CmString")) return -1;
    return getDescription(static_cast<CmString*>(text)) ? 1 : -1;
}

bool MCommand::getDescription(CmString* text) const {
    NodeList nodes;
    EventList events;
    getAffectedObjects(&nodes, &events);
    if (nodes.empty() && events.empty()) return false;
    describeObjects(nodes, events, text);
    return true;
}

void MCommand::describeObjects(const NodeList& nodes, const EventList& events, CmString* text) {
    std::vector<std::string> parts;
    for (const MDataNode* node : nodes) {
        std::string part;
        if (describeNode(node, part)) parts.push_back(part);
    }
    std::string result;
    for (std::size_t index = 0; index < parts.size(); ++index)
        result += parts[index] + (index + 1 < parts.size() ? ", " : " - ");
    for (std::size_t index = 0; index < events.size(); ++index)
        result += prefixOf(events[index]) + nameOf(events[index]) + (index + 1 < events.size() ? ", " : " ");
    text->getText().append(result.c_str());
}

GActionProcessorBase* MCommand::processorOf(MRoot* root) {
    if (root) return root->getActionProcessor();
    return GActionProcessor::getApplicationProcessor();
}

int MCommand::routeActionMessage(FMessage* message) {
    CmObject* action = message->getObjectAttribute(GAction::actionAttribute);
    if (!action || !action->isKindOf("GAction")) return 0;
    CmObject* command = static_cast<GAction*>(action)->getObjectAttribute(commandAttribute);
    if (!command || !command->isKindOf("MCommand")) return 0;
    return command->handleMessage(message);
}

void MCommand::fillAction(GAction* action, const char* title, MRoot* root) {
    action->addObjectAttribute(commandAttribute, this, true);
    action->setTitle(title ? title : "");
    action->setTarget(root ? static_cast<CmObject*>(root) : this);
}

void MCommand::perform(const char* title, MRoot* root) {
    FSharedHolder<GAction> action(new GAction(actionCategory, actionName));
    performWithAction(action.get(), title, root);
}

void MCommand::performWithAction(GAction* action, const char* title, MRoot* root) {
    fillAction(action, title, root);
    // Without any history the change is still made, only not recorded.
    if (GActionProcessorBase* processor = processorOf(root))
        processor->perform(action);
    else
        action->perform();
}

void MCommand::performDone(const char* title, MRoot* root, bool notify) {
    FSharedHolder<GAction> action(new GAction(actionCategory, actionName));
    performDoneWithAction(action.get(), title, root, notify);
}

void MCommand::performDoneWithAction(GAction* action, const char* title, MRoot* root, bool notify) {
    fillAction(action, title, root);
    action->setReversible(true);
    if (root && notify) {
        FSharedHolder<FMessage> message(new FMessage(setPerformedMessage));
        message->addObjectAttribute(GAction::actionAttribute, action, false);
        root->handleMessage(message.get());
    }
    if (GActionProcessorBase* processor = processorOf(root)) processor->record(action);
    setState(doneState);
}

void MCommand::execute() {
    setState(newState);
    doIt();
    setState(doneState);
}

bool MCommand::undoIfDone() {
    if (state != doneState) return false;
    undoIt();
    setState(undoneState);
    return true;
}
