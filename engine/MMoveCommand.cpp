#include "engine/MMoveCommand.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MDataNode.h"
#include "engine/MEvent.h"

TARVEX_DEFINE_CLASS(MMoveCommand, MCommand, 0)

void MMoveCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes) {
        nodes->push_back(destination);
        nodes->push_back(source);
    }
    if (events) events->push_back(event);
}

void MMoveCommand::moveBetween(MDataNode* from, MDataNode* to) {
    FSharedHolder<MAccessor> target(to->createAccessor(MAccessor::writeMode));
    FSharedHolder<MAccessor> origin(from->createAccessor(MAccessor::writeMode));
    if (!target || !origin) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    origin->remove(event);
    const double oldStart = event->getStart();
    const std::int32_t oldPriority = event->getPriority();
    event->setStart(start);
    event->setPriority(priority);
    target->insert(event);
    start = oldStart;
    priority = oldPriority;
}
