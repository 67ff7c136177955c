#include "engine/MMacroCommand.h"

#include "collect/CmString.h"
#include "collect/FClass.h"
#include "engine/MDataNode.h"
#include "engine/MEvent.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessorBase.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(MMacroCommand, MCommand, 0)

namespace {

constexpr const char* macroClassName { "MMacroCommand" };
constexpr const char* moreText { "..." };

template <class T>
void appendNew(std::vector<T*>& target, const std::vector<T*>& source) {
    for (T* item : source)
        if (std::find(target.begin(), target.end(), item) == target.end()) target.push_back(item);
}

bool isMacro(const MCommand* command) {
    return command->isKindOf(macroClassName);
}

}  // namespace

MMacroCommand::MMacroCommand(const MMacroCommand& other) : MCommand(other), children(other.children) {
    for (MCommand* child : children) child->retain();
}

MMacroCommand::MMacroCommand(GAction* action) {
    CmObject* held = action->getObjectAttribute(commandAttribute);
    if (!held || !held->isKindOf("MCommand")) return;
    auto* command = static_cast<MCommand*>(held);
    if (command->getState() != doneState) return;
    MCommand::setState(doneState);
    setFlag(keepForUndoFlag, command->hasFlag(keepForUndoFlag));
    command->retain();
    children.push_back(command);
    action->removeAttribute(commandAttribute);
    action->addObjectAttribute(commandAttribute, this, true);
}

MMacroCommand::~MMacroCommand() {
    releaseAll();
}

void MMacroCommand::releaseAll() {
    std::vector<MCommand*> old;
    old.swap(children);
    for (MCommand* child : old) child->release();
}

void MMacroCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    for (const MCommand* child : children) {
        NodeList childNodes;
        EventList childEvents;
        child->getAffectedObjects(nodes ? &childNodes : nullptr, events ? &childEvents : nullptr);
        if (nodes) appendNew(*nodes, childNodes);
        if (events) appendNew(*events, childEvents);
    }
}

bool MMacroCommand::containsCommandOfKind(const char* className) const {
    if (isKindOf(className)) return true;
    return std::any_of(children.begin(), children.end(),
                       [className](const MCommand* child) { return child->containsCommandOfKind(className); });
}

bool MMacroCommand::getDescription(CmString* text) const {
    NodeList nodes;
    EventList events;
    bool nestedDescribed = false;
    bool stoppedEarly = false;
    for (const MCommand* child : children) {
        if (isMacro(child)) {
            nestedDescribed = child->getDescription(text) || nestedDescribed;
            continue;
        }
        NodeList childNodes;
        EventList childEvents;
        child->getAffectedObjects(&childNodes, &childEvents);
        appendNew(nodes, childNodes);
        appendNew(events, childEvents);
        if (nodes.size() > descriptionLimit || events.size() > descriptionLimit) {
            stoppedEarly = true;
            break;
        }
    }
    if (nodes.empty() && events.empty()) return nestedDescribed;
    describeObjects(nodes, events, text);
    if (stoppedEarly) text->getText().append(moreText);
    return true;
}

void MMacroCommand::doIt() {
    for (std::size_t index = 0; index < children.size();) {
        MCommand* child = children[index];
        child->doIt();
        child->setState(doneState);
        if (child->hasFlag(failedFlag)) {
            undoFirst(index);
            setFlag(failedFlag, true);
            setFlag(keepForUndoFlag, false);
            releaseAll();
            return;
        }
        if (!child->hasFlag(keepForUndoFlag)) {
            children.erase(children.begin() + static_cast<std::ptrdiff_t>(index));
            child->release();
            continue;
        }
        ++index;
    }
    if (children.empty()) setFlag(keepForUndoFlag, false);
}

void MMacroCommand::undoFirst(std::size_t count) {
    for (std::size_t index = count; index-- > 0;) {
        children[index]->undoIt();
        children[index]->setState(undoneState);
    }
}

void MMacroCommand::undoIt() {
    undoFirst(children.size());
}

void MMacroCommand::redoIt() {
    for (MCommand* child : children) {
        child->redoIt();
        child->setState(doneState);
    }
}

void MMacroCommand::setState(std::int16_t newState) {
    MCommand::setState(newState);
    for (MCommand* child : children) child->setState(newState);
}

void MMacroCommand::append(MCommand* command) {
    if (command) children.push_back(command);
}

void MMacroCommand::doAndAppend(MCommand* command) {
    if (!command) return;
    // The caller's reference is handed over either way, so a refused command does not leak.
    if (getState() != doneState) {
        command->release();
        return;
    }
    command->doIt();
    command->setState(doneState);
    if (command->hasFlag(keepForUndoFlag))
        children.push_back(command);
    else
        command->release();
}

void MMacroCommand::performIfNotEmpty(const char* title, MRoot* root) {
    if (!children.empty()) perform(title, root);
}

void MMacroCommand::performWithActionIfNotEmpty(GAction* action, const char* title, MRoot* root) {
    if (!children.empty()) performWithAction(action, title, root);
}

bool MMacroCommand::forEachCommandAffecting(MDataNode* node, MEvent* event, std::vector<MCommand*>* collector) {
    bool removed = false;
    for (std::size_t index = 0; index < children.size();) {
        MCommand* child = children[index];
        bool take = false;
        if (isMacro(child)) {
            auto* nested = static_cast<MMacroCommand*>(child);
            removed = nested->forEachCommandAffecting(node, event, collector) || removed;
            take = nested->isEmpty();
        } else {
            NodeList nodes;
            EventList events;
            child->getAffectedObjects(&nodes, &events);
            take = (node && std::find(nodes.begin(), nodes.end(), node) != nodes.end()) ||
                   (event && std::find(events.begin(), events.end(), event) != events.end());
        }
        if (!take) {
            ++index;
            continue;
        }
        children.erase(children.begin() + static_cast<std::ptrdiff_t>(index));
        removed = true;
        if (collector && !isMacro(child))
            collector->push_back(child);
        else
            child->release();
    }
    return removed;
}

bool MMacroCommand::removeCommand(MCommand* command) {
    const auto found = std::find(children.begin(), children.end(), command);
    if (found != children.end()) {
        children.erase(found);
        command->release();
        return true;
    }
    for (MCommand* child : children)
        if (child->getClass() == getClass() && static_cast<MMacroCommand*>(child)->removeCommand(command)) return true;
    return false;
}

bool MMacroCommand::containsCommand(const MCommand* command) const {
    for (const MCommand* child : children) {
        if (child == command) return true;
        if (child->getClass() == getClass() && static_cast<const MMacroCommand*>(child)->containsCommand(command))
            return true;
    }
    return false;
}

namespace {

struct PairEntry {
    MCommand* command { nullptr };
    MMacroCommand* parent { nullptr };
    MDataNode* node { nullptr };
    MEvent* event { nullptr };
    bool insert { false };
    bool paired { false };
};

void lastAffected(const MCommand* command, PairEntry& entry) {
    MCommand::NodeList nodes;
    MCommand::EventList events;
    command->getAffectedObjects(&nodes, &events);
    entry.node = nodes.empty() ? nullptr : nodes.back();
    entry.event = events.empty() ? nullptr : events.back();
}

// Every macro at any depth below the top one, depth first, each with its parent.
std::vector<std::pair<MMacroCommand*, MMacroCommand*>> nestedMacros(MMacroCommand* top) {
    std::vector<std::pair<MMacroCommand*, MMacroCommand*>> found;
    std::vector<MMacroCommand*> stack { top };
    while (!stack.empty()) {
        MMacroCommand* macro = stack.back();
        stack.pop_back();
        for (int index = macro->getCount(); index-- > 0;) {
            MCommand* child = macro->getChild(index);
            if (!isMacro(child)) continue;
            found.emplace_back(static_cast<MMacroCommand*>(child), macro);
            stack.push_back(static_cast<MMacroCommand*>(child));
        }
    }
    return found;
}

}  // namespace

void MMacroCommand::cancelInsertRemovePairs() {
    std::vector<PairEntry> pairs;
    std::vector<PairEntry> others;
    std::vector<MMacroCommand*> macros { this };
    for (auto& [nested, parent] : nestedMacros(this)) macros.push_back(nested);
    for (MMacroCommand* macro : macros) {
        for (MCommand* child : macro->children) {
            if (isMacro(child)) continue;
            PairEntry entry { child, macro };
            lastAffected(child, entry);
            entry.insert = child->isClass("MInsertCommand");
            if (entry.insert || child->isClass("MRemoveCommand"))
                pairs.push_back(entry);
            else
                others.push_back(entry);
        }
    }
    MRoot* root = nullptr;
    if (!pairs.empty() && getState() == doneState && pairs.front().node) root = pairs.front().node->getRoot();
    for (std::size_t first = 0; first < pairs.size(); ++first) {
        if (pairs[first].paired) continue;
        for (std::size_t later = first + 1; later < pairs.size(); ++later) {
            PairEntry& candidate = pairs[later];
            if (candidate.paired || candidate.insert == pairs[first].insert) continue;
            if (candidate.node != pairs[first].node || candidate.event != pairs[first].event) continue;
            candidate.paired = pairs[first].paired = true;
            break;
        }
    }
    for (const PairEntry& other : others) {
        const bool onPaired = std::any_of(pairs.begin(), pairs.end(), [&other](const PairEntry& entry) {
            return entry.paired && entry.node == other.node && entry.event == other.event;
        });
        if (onPaired) other.parent->removeDirect(other.command);
    }
    for (const PairEntry& entry : pairs)
        if (entry.paired) entry.parent->removeDirect(entry.command);
    const auto nested = nestedMacros(this);
    for (auto level = nested.rbegin(); level != nested.rend(); ++level)
        if (level->first->isEmpty()) level->second->removeDirect(level->first);
    if (children.empty() && root) dropFromHistory(root);
}

bool MMacroCommand::removeDirect(MCommand* command) {
    const auto found = std::find(children.begin(), children.end(), command);
    if (found == children.end()) return false;
    children.erase(found);
    command->release();
    return true;
}

void MMacroCommand::dropFromHistory(MRoot* root) {
    GActionProcessorBase* processor = root->getActionProcessor();
    GAction* top = processor ? processor->peekUndo() : nullptr;
    if (top && top->getObjectAttribute(commandAttribute) == this) processor->removeAction(top);
}
