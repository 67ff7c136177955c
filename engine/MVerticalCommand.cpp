#include "engine/MVerticalCommand.h"

#include "collect/FClass.h"
#include "engine/MDataNode.h"
#include "engine/MEvent.h"

TARVEX_DEFINE_CLASS(MVerticalCommand, MCommand, 0)

void MVerticalCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes) nodes->push_back(node);
    if (events) events->push_back(event);
}

void MVerticalCommand::doIt() {
    const std::int32_t old = event->getVertical();
    event->setVertical(value);
    value = old;
    node->extendRangeByEvent(event, true);
    node->changed(1);
}
