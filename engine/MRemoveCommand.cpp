#include "engine/MRemoveCommand.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MDataNode.h"
#include "engine/MEvent.h"
#include "engine/MRoot.h"

TARVEX_DEFINE_CLASS(MRemoveCommand, MCommand, 0)

MRemoveCommand::MRemoveCommand(const MRemoveCommand& other) : MCommand(other), object(other.object), node(other.node) {
    if (object) object->retain();
}

MRemoveCommand::~MRemoveCommand() {
    if (object && hasFlag(ownsObjectFlag) && getState() == doneState) object->release();
}

void MRemoveCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes) nodes->push_back(node);
    if (events) events->push_back(object);
}

void MRemoveCommand::doIt() {
    if (!hasFlag(noBookkeepingFlag)) {
        MRoot* root = node->getRoot();
        if (root && root->isActiveRoot()) object->deactivate();
        object->removeUse(node);
    }
    FSharedHolder<MAccessor> accessor(node->createAccessor(MAccessor::writeMode));
    if (!accessor) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    // Taken before the removal, which may drop the node's last reference.
    if (hasFlag(takesReferenceFlag)) object->retain();
    if (accessor->remove(object)) return;
    if (hasFlag(takesReferenceFlag)) object->release();
    setFlag(ownsObjectFlag | keepForUndoFlag, false);
}

void MRemoveCommand::undoIt() {
    {
        FSharedHolder<MAccessor> accessor(node->createAccessor(MAccessor::writeMode));
        if (!accessor) return;
        if (accessor->insert(object) && hasFlag(takesReferenceFlag)) object->release();
    }
    if (hasFlag(noBookkeepingFlag)) return;
    MRoot* root = node->getRoot();
    if (root && root->isActiveRoot()) object->activate();
    object->addUse(node);
}
