#include "engine/MVGroupCreateCommand.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MGroupEvent.h"
#include "engine/MListNode.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(MVGroupCreateCommand, MCommand, 0)

MVGroupCreateCommand::MVGroupCreateCommand(const MVGroupCreateCommand& other)
    : MCommand(other), events(other.events), keeper(other.keeper), name(other.name) {
}

MVGroupCreateCommand::~MVGroupCreateCommand() {
    if (group && getState() != doneState) group->release();
}

void MVGroupCreateCommand::addEvent(MEvent* event) {
    if (std::find(events.begin(), events.end(), event) == events.end()) events.push_back(event);
}

void MVGroupCreateCommand::collectMembers(MEvent* group, EventList* events) {
    if (!group || !events) return;
    FSharedHolder<MAccessor> accessor(group->createAccessor(MAccessor::readMode));
    if (!accessor) return;
    for (accessor->first(); !accessor->isDone();) events->push_back(accessor->next());
    events->push_back(group);
}

void MVGroupCreateCommand::getAffectedObjects(NodeList*, EventList* affected) const {
    collectMembers(group, affected);
}

void MVGroupCreateCommand::notifyMembers(MEvent* group) {
    FSharedHolder<MAccessor> accessor(group->createAccessor(MAccessor::readMode));
    if (!accessor) return;
    for (accessor->first(); !accessor->isDone();) {
        MEvent* member = accessor->next();
        MListNode* parent = member->getParent();
        if (!parent) continue;
        parent->extendRangeByEvent(member, false);
        parent->changed(1);
    }
}

void MVGroupCreateCommand::doIt() {
    if (group) {
        keeper->addVirtualGroup(group);
        notifyMembers(group);
        return;
    }
    if (events.empty() || !(group = keeper->createVirtualGroup(name.getLength() > 0 ? name.getChars() : nullptr))) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    MDataNode* node = group->getNode();
    for (MEvent* event : events) node->insertEvent(event);
    events.clear();
    notifyMembers(group);
}

void MVGroupCreateCommand::undoIt() {
    if (!group) return;
    notifyMembers(group);
    // The keeper's reference passes to this command until the redo gives it back.
    keeper->removeVirtualGroup(group);
}
