#include "engine/MRenameCommand.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MDataNode.h"
#include "engine/MEvent.h"

TARVEX_DEFINE_CLASS(MRenameCommand, MCommand, 0)

MRenameCommand::MRenameCommand(MEvent* event, const char* newName, MDataNode* node)
    : event(event), node(node), name(newName ? newName : "") {
    setFlag(keepForUndoFlag, false);
}

void MRenameCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes && node) nodes->push_back(node);
    if (events) events->push_back(event);
}

void MRenameCommand::doIt() {
    FSharedHolder<MAccessor> accessor;
    if (!event->getNode() && node) {
        accessor = FSharedHolder<MAccessor>(node->createAccessor(MAccessor::writeMode));
        node->extendRangeByEvent(event, false);
    }
    const CmText* current = event->getName();
    CmText old(current ? current->getChars() : "");
    event->setName(name.getChars());
    name.assign(old.getChars());
}
