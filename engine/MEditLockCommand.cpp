#include "engine/MEditLockCommand.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MDataNode.h"
#include "engine/MEvent.h"

TARVEX_DEFINE_CLASS(MEditLockCommand, MCommand, 0)

std::uint16_t MEditLockCommand::lockMaskOf(const MEvent* event) {
    std::uint16_t mask = 0;
    if (event->hasFlag(MEvent::positionLockedFlag)) mask |= positionLock;
    if (event->hasFlag(MEvent::sizeLockedFlag)) mask |= sizeLock;
    if (event->hasFlag(MEvent::lockedForOthersFlag)) mask |= otherEditsLock;
    return mask;
}

void MEditLockCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes) nodes->push_back(node);
    if (events) events->push_back(event);
}

void MEditLockCommand::doIt() {
    FSharedHolder<MAccessor> accessor(node->createAccessor(MAccessor::writeMode));
    if (!accessor) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    node->extendRangeByEvent(event, false);
    const std::uint16_t old = lockMaskOf(event);
    if (old == mask) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    event->setFlag(MEvent::positionLockedFlag, mask & positionLock);
    event->setFlag(MEvent::sizeLockedFlag, mask & sizeLock);
    event->setFlag(MEvent::lockedForOthersFlag, mask & otherEditsLock);
    mask = old;
}
