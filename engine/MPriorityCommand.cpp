#include "engine/MPriorityCommand.h"

#include "collect/FClass.h"
#include "engine/MDataNode.h"
#include "engine/MEvent.h"

TARVEX_DEFINE_CLASS(MPriorityCommand, MCommand, 0)

void MPriorityCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes) nodes->push_back(node);
    if (events) events->push_back(event);
}

void MPriorityCommand::doIt() {
    const std::int32_t old = event->getPriority();
    event->setPriority(value);
    value = old;
    node->extendRangeByEvent(event, true);
    node->changed(1);
}
