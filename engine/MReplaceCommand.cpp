#include "engine/MReplaceCommand.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MDataNode.h"
#include "engine/MEvent.h"
#include "engine/MRoot.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(MReplaceCommand, MCommand, 0)

namespace {

// The replace and split commands done or undone since the root last delivered its changes.
std::vector<MReplaceCommand*>& replaceLog() {
    static std::vector<MReplaceCommand*> log;
    return log;
}

bool holds(const MCommand::EventList& events, const MEvent* event) {
    return std::find(events.begin(), events.end(), event) != events.end();
}

}  // namespace

MReplaceCommand::MReplaceCommand(MDataNode* node, MEvent* oldEvent, MEvent* newEvent) : node(node) {
    if (oldEvent) addOld(oldEvent);
    if (newEvent) addNew(newEvent);
}

MReplaceCommand::MReplaceCommand(const MReplaceCommand& other)
    : MCommand(other), node(other.node), newEvents(other.newEvents), oldEvents(other.oldEvents) {
    for (MEvent* event : newEvents) event->retain();
    for (MEvent* event : oldEvents) event->retain();
}

MReplaceCommand::~MReplaceCommand() {
    // A destroyed command must not stay in the log that later lookups walk.
    std::erase(replaceLog(), this);
    if (!hasFlag(ownsObjectFlag)) return;
    releaseEvents(getState() == doneState ? oldEvents : newEvents);
}

void MReplaceCommand::releaseEvents(EventList& events) {
    for (MEvent* event : events) event->release();
    events.clear();
}

void MReplaceCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes) nodes->push_back(node);
    if (!events) return;
    events->insert(events->end(), oldEvents.begin(), oldEvents.end());
    events->insert(events->end(), newEvents.begin(), newEvents.end());
}

void MReplaceCommand::addOld(MEvent* event) {
    oldEvents.push_back(event);
}

void MReplaceCommand::addNew(MEvent* event) {
    newEvents.push_back(event);
    if (oldEvents.empty()) return;
    if (MRoot* root = oldEvents.front()->getRoot()) event->setRoot(root);
}

void MReplaceCommand::enterLog() {
    // Once is enough: a command done and undone again answers its lookup once.
    if (std::find(replaceLog().begin(), replaceLog().end(), this) == replaceLog().end()) replaceLog().push_back(this);
}

void MReplaceCommand::doIt() {
    exchange(oldEvents, newEvents);
}

void MReplaceCommand::undoIt() {
    exchange(newEvents, oldEvents);
}

void MReplaceCommand::exchange(const EventList& out, const EventList& in) {
    enterLog();
    MRoot* root = node->getRoot();
    const bool active = root && root->isActiveRoot();
    for (MEvent* event : out) {
        if (active) event->deactivate();
        event->removeUse(node);
    }
    FSharedHolder<MAccessor> accessor(node->createAccessor(MAccessor::writeMode));
    if (!accessor) return;
    const bool rangeWasMarked = (node->getChangeFlags() & MDataNode::rangeChanged) != 0;
    for (MEvent* event : out) accessor->remove(event);
    for (MEvent* event : in) accessor->insert(event);
    accessor.reset();
    if (!rangeWasMarked) node->setChangeFlag(MDataNode::rangeChanged, false);
    for (MEvent* event : in) {
        if (active) event->activate();
        event->addUse(node);
    }
}

void MReplaceCommand::clearLog() {
    replaceLog().clear();
}

bool MReplaceCommand::findReplacements(const MEvent* event, EventList& list) {
    bool matched = false;
    for (const MReplaceCommand* command : replaceLog()) {
        if (command->getState() == doneState) {
            if (!holds(command->oldEvents, event)) continue;
            list.insert(list.end(), command->newEvents.begin(), command->newEvents.end());
        } else {
            if (!holds(command->newEvents, event)) continue;
            list.insert(list.end(), command->oldEvents.begin(), command->oldEvents.end());
        }
        matched = true;
    }
    return matched;
}
