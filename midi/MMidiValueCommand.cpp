#include "midi/MMidiValueCommand.h"

#include "collect/FClass.h"
#include "engine/MDataNode.h"
#include "midi/MMidiEvent.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(MMidiValueCommand, MCommand, 0)

void MMidiValueCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes) nodes->push_back(node);
    if (events) events->push_back(event);
}

void MMidiValueCommand::doIt() {
    if (!event || !node) return;
    const int old = readValue(event);
    writeValue(event, value);
    value = old;
    node->extendRangeByEvent(event, true);
    node->changed(1);
}
