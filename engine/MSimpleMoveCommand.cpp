#include "engine/MSimpleMoveCommand.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MDataNode.h"
#include "engine/MEvent.h"

TARVEX_DEFINE_CLASS(MSimpleMoveCommand, MCommand, 0)

void MSimpleMoveCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes) nodes->push_back(node);
    if (events) events->push_back(event);
}

void MSimpleMoveCommand::doIt() {
    FSharedHolder<MAccessor> accessor(node->createAccessor(MAccessor::writeMode));
    if (!accessor) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    node->setChangeFlag(MDataNode::contentsChanged, true);
    accessor->remove(event);
    const double oldStart = event->getStart();
    event->setStart(start);
    accessor->insert(event);
    start = oldStart;
}
