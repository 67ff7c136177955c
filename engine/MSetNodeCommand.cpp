#include "engine/MSetNodeCommand.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MDataNode.h"
#include "engine/MEvent.h"

TARVEX_DEFINE_CLASS(MSetNodeCommand, MCommand, 0)

MSetNodeCommand::MSetNodeCommand(const MSetNodeCommand& other)
    : MCommand(other), event(other.event), parent(other.parent), held(other.held) {
    if (held) held->retain();
}

MSetNodeCommand::~MSetNodeCommand() {
    if (held) held->release();
}

void MSetNodeCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes) {
        nodes->push_back(parent);
        if (held) nodes->push_back(held);
    }
    if (events) events->push_back(event);
}

void MSetNodeCommand::doIt() {
    FSharedHolder<MAccessor> accessor(parent->createAccessor(MAccessor::writeMode));
    if (!accessor) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    parent->extendRangeByEvent(event, true);
    MDataNode* old = event->getNode();
    if (old) {
        old->retain();
        old->removeUse(parent);
    }
    event->setNode(held);
    if (held) {
        held->addUse(parent);
        held->release();
    }
    held = old;
}
