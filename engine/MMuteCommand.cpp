#include "engine/MMuteCommand.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MDataNode.h"
#include "engine/MEvent.h"

TARVEX_DEFINE_CLASS(MMuteCommand, MCommand, 0)

void MMuteCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes) nodes->push_back(node);
    if (events) events->push_back(event);
}

void MMuteCommand::doIt() {
    FSharedHolder<MAccessor> accessor(node->createAccessor(MAccessor::writeMode));
    if (!accessor) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    node->extendRangeByEvent(event, true);
    event->setMuted(state);
    state = !state;
}
