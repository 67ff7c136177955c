#include "engine/MVGroupRemoveCommand.h"

#include "collect/FClass.h"
#include "engine/MGroupEvent.h"
#include "engine/MVGroupCreateCommand.h"

TARVEX_DEFINE_CLASS(MVGroupRemoveCommand, MCommand, 0)

MVGroupRemoveCommand::MVGroupRemoveCommand(MGroupEvent* keeper, MEvent* event)
    : keeper(keeper), group(keeper ? keeper->findVirtualGroupOf(event) : nullptr) {
}

MVGroupRemoveCommand::MVGroupRemoveCommand(const MVGroupRemoveCommand& other)
    : MCommand(other), keeper(other.keeper), group(other.group) {
    if (group && getState() == doneState) group->retain();
}

MVGroupRemoveCommand::~MVGroupRemoveCommand() {
    if (group && getState() == doneState) group->release();
}

void MVGroupRemoveCommand::getAffectedObjects(NodeList*, EventList* events) const {
    MVGroupCreateCommand::collectMembers(group, events);
}

void MVGroupRemoveCommand::doIt() {
    if (!group) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    keeper->removeVirtualGroup(group);
    MVGroupCreateCommand::notifyMembers(group);
}

void MVGroupRemoveCommand::undoIt() {
    if (!group) return;
    keeper->addVirtualGroup(group);
    MVGroupCreateCommand::notifyMembers(group);
}
