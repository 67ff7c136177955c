#include "engine/MInsertCommand.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MDataNode.h"
#include "engine/MEvent.h"
#include "engine/MRoot.h"

TARVEX_DEFINE_CLASS(MInsertCommand, MCommand, 0)

MInsertCommand::MInsertCommand(const MInsertCommand& other) : MCommand(other), object(other.object), node(other.node) {
    if (object) object->retain();
}

MInsertCommand::~MInsertCommand() {
    if (object && hasFlag(ownsObjectFlag) && getState() != doneState) object->release();
}

void MInsertCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes) nodes->push_back(node);
    if (events) events->push_back(object);
}

void MInsertCommand::doIt() {
    MRoot* root = node->getRoot();
    if (hasFlag(uniqueNameFlag)) {
        setFlag(uniqueNameFlag, false);
        if (root) root->makeUniqueName(object);
    }
    if (getState() == newState) {
        FSharedHolder<FMessage> message(new FMessage(onInsertMessage));
        message->addObjectAttribute(destinationAttribute, node, false);
        object->handleMessage(message.get());
    }
    FSharedHolder<MAccessor> accessor(node->createAccessor(MAccessor::writeMode));
    if (!accessor) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    accessor->insert(object);
    accessor.reset();
    if (hasFlag(noBookkeepingFlag)) return;
    if (root && root->isActiveRoot()) object->activate();
    object->addUse(node);
}

void MInsertCommand::undoIt() {
    if (!hasFlag(noBookkeepingFlag)) {
        MRoot* root = node->getRoot();
        if (root && root->isActiveRoot()) object->deactivate();
        object->removeUse(node);
    }
    FSharedHolder<MAccessor> accessor(node->createAccessor(MAccessor::writeMode));
    if (accessor) accessor->remove(object);
}
