#include "graphed/GAction.h"

#include "collect/CmContainer.h"
#include "collect/CmString.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "graphed/GActionAttribute.h"
#include "graphed/GActionFilter.h"
#include "graphed/GCommandManager.h"
#include "gui/application/UApplication.h"
#include "gui/windows/UDesktop.h"

#include <ostream>

TARVEX_DEFINE_CLASS(GAction, FShared, 0)

namespace {

// A message of the action protocol, carrying the action.
FSharedHolder<FMessage> actionMessage(std::int32_t id, const GAction* action) {
    FSharedHolder<FMessage> message(new FMessage(id));
    message->addObjectAttribute(GAction::actionAttribute, const_cast<GAction*>(action), false);
    return message;
}

// The command table's targets in their order, copied: a receiver may add or
// remove targets while the action is routed.
std::vector<CmObject*> commandTargets() {
    std::vector<CmObject*> receivers;
    if (const GCommandManager* table = GCommandManager::getGlobal()) receivers = table->getCommandTargets();
    return receivers;
}

}  // namespace

GAction::GAction(const char* category, const char* name) : category(category), name(name) {
}

GAction::GAction(const GAction& other)
    : FShared(other),
      reversible(other.reversible),
      target(other.target),
      title(other.title),
      category(other.category),
      name(other.name) {
    for (const auto& attribute : other.attributes) attributes.emplace_back(new GActionAttribute(*attribute));
    for (const auto& sub : other.subActions) subActions.emplace_back(new GAction(*sub));
}

GAction::~GAction() = default;

void GAction::printOn(std::ostream& out) const {
    out << "Action " << category << "-" << name << " " << title;
    if (reversible) out << " Reversible";
    out << '\n';
    if (target) {
        out << "Action Target ";
        target->printOn(out);
    } else {
        out << "No Action Target\n";
    }
    for (const auto& attribute : attributes) attribute->printOn(out);
    for (const auto& sub : subActions) sub->printOn(out);
}

GAction* GAction::duplicate() const {
    auto* copy = new GAction(category.getChars(), name.getChars());
    copy->title = title;
    for (const auto& attribute : attributes) copy->attributes.emplace_back(new GActionAttribute(*attribute));
    return copy;
}

bool GAction::is(const char* categoryText, const char* nameText) const {
    return category == categoryText && name == nameText;
}

// ---- Attributes ----------------------------------------------------------------------------

GActionAttribute* GAction::attributeNamed(const char* attributeName) const {
    for (const auto& attribute : attributes)
        if (attribute->hasName(attributeName)) return attribute.get();
    return nullptr;
}

bool GAction::addObjectAttribute(const char* attributeName, CmObject* object, bool retain) {
    const std::int16_t kind = retain ? GActionAttribute::retainedObjectKind : GActionAttribute::objectKind;
    attributes.emplace_back(new GActionAttribute(attributeName, reinterpret_cast<std::intptr_t>(object), kind));
    return true;
}

bool GAction::setObjectAttribute(const char* attributeName, CmObject* object) {
    if (GActionAttribute* attribute = attributeNamed(attributeName)) {
        attribute->setObject(object);
        return true;
    }
    return addObjectAttribute(attributeName, object, true);
}

CmObject* GAction::getObjectAttribute(const char* attributeName) const {
    const GActionAttribute* attribute = attributeNamed(attributeName);
    return attribute ? attribute->getObject() : nullptr;
}

bool GAction::addIntAttribute(const char* attributeName, std::intptr_t value) {
    attributes.emplace_back(new GActionAttribute(attributeName, value, GActionAttribute::integerKind));
    return true;
}

bool GAction::setIntAttribute(const char* attributeName, std::intptr_t value) {
    if (GActionAttribute* attribute = attributeNamed(attributeName)) {
        attribute->setInt(value);
        return true;
    }
    return addIntAttribute(attributeName, value);
}

std::intptr_t GAction::getIntAttribute(const char* attributeName) const {
    const GActionAttribute* attribute = attributeNamed(attributeName);
    return attribute ? attribute->getValue() : 0;
}

bool GAction::removeAttribute(const char* attributeName) {
    for (auto at = attributes.begin(); at != attributes.end(); ++at) {
        if (!(*at)->hasName(attributeName)) continue;
        attributes.erase(at);
        return true;
    }
    return false;
}

void GAction::clearAttributes() {
    attributes.clear();
}

// ---- Sub-actions ---------------------------------------------------------------------------

void GAction::addSubAction(GAction* action) {
    if (action) subActions.emplace_back(action);
}

bool GAction::removeSubAction(GAction* action) {
    for (auto at = subActions.begin(); at != subActions.end(); ++at) {
        if (at->get() != action) continue;
        subActions.erase(at);
        return true;
    }
    for (auto at = subActions.begin(); at != subActions.end(); ++at) {
        if (!(*at)->removeSubAction(action)) continue;
        if (!(*at)->hasTarget()) subActions.erase(at);
        return true;
    }
    return false;
}

bool GAction::hasTarget() const {
    if (target) return true;
    for (const auto& sub : subActions)
        if (sub->hasTarget()) return true;
    return false;
}

bool GAction::refersTo(const CmObject* object) const {
    if (target == object) return true;
    for (const auto& sub : subActions)
        if (sub->refersTo(object)) return true;
    return false;
}

int GAction::countSubActions(bool deep) const {
    int count = static_cast<int>(subActions.size());
    if (deep)
        for (const auto& sub : subActions) count += sub->countSubActions(true);
    return count;
}

GAction* GAction::getSubActionAt(int index) const {
    return index >= 0 && index < static_cast<int>(subActions.size()) ? subActions[static_cast<std::size_t>(index)].get()
                                                                     : nullptr;
}

void GAction::collectSubActions(CmContainer& list) const {
    for (const auto& sub : subActions) {
        list.add(sub.get());
        sub->collectSubActions(list);
    }
}

GAction* GAction::findSubAction(GActionFilter& filter) const {
    for (const auto& sub : subActions) {
        if (filter.accept(sub.get())) return sub.get();
        if (GAction* inside = sub->findSubAction(filter)) return inside;
    }
    return nullptr;
}

bool GAction::describe(CmString* text) const {
    bool described = false;
    if (target) {
        FSharedHolder<FMessage> message(new FMessage(describeMessage));
        message->addObjectAttribute(actionAttribute, const_cast<GAction*>(this), false);
        message->addObjectAttribute(stringAttribute, text, false);
        described = target->handleMessage(message.get()) == 1;
    }
    for (const auto& sub : subActions) described = sub->describe(text) || described;
    return described;
}

// ---- Routing and execution -----------------------------------------------------------------

void GAction::submit() {
    if (const FMessenger* messenger = FMessenger::getGlobal(); messenger && messenger->isSuspended()) return;
    FSharedHolder<FMessage> message = actionMessage(submitMessage, this);
    if (const UDesktop* desktop = UDesktop::get()) {
        if (UWindow* front = desktop->getFrontDocumentWindow(); front && front->handleMessage(message.get()) != 0)
            return;
    }
    for (CmObject* receiver : commandTargets())
        if (receiver->handleMessage(message.get()) != 0) return;
    if (UApplication* application = UApplication::get()) application->handleMessage(message.get());
}

GAction::Answer GAction::ask() {
    FSharedHolder<FMessage> message = actionMessage(canPerformMessage, this);
    int answer = 0;
    if (const UDesktop* desktop = UDesktop::get()) {
        if (UWindow* front = desktop->getFrontDocumentWindow()) answer = front->handleMessage(message.get());
    }
    for (CmObject* receiver : commandTargets()) {
        if (answer != 0) break;
        answer = receiver->handleMessage(message.get());
    }
    if (answer == 0) {
        if (UApplication* application = UApplication::get()) answer = application->handleMessage(message.get());
    }
    return answer > 0 ? Answer::performable : answer < 0 ? Answer::refused : Answer::unknown;
}

int GAction::sendToTarget(std::int32_t id) {
    if (!target) return 0;
    FSharedHolder<FMessage> message = actionMessage(id, this);
    return target->handleMessage(message.get());
}

bool GAction::perform() {
    for (auto& sub : subActions) sub->perform();
    std::erase_if(subActions, [](const FSharedHolder<GAction>& sub) { return !sub->isReversible(); });
    sendToTarget(doMessage);
    if (!subActions.empty()) reversible = true;
    return true;
}

bool GAction::undo() {
    for (auto sub = subActions.rbegin(); sub != subActions.rend(); ++sub) (*sub)->undo();
    sendToTarget(undoMessage);
    return true;
}

bool GAction::redo() {
    for (auto& sub : subActions) sub->redo();
    sendToTarget(redoMessage);
    return true;
}
