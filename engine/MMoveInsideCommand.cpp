#include "engine/MMoveInsideCommand.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MDataNode.h"
#include "engine/MEvent.h"
#include "engine/MRoot.h"

TARVEX_DEFINE_CLASS(MMoveInsideCommand, MCommand, 0)

void MMoveInsideCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes) nodes->push_back(node);
    if (events) events->push_back(event);
}

void MMoveInsideCommand::doIt() {
    const double oldStart = event->getStart();
    const std::int32_t oldPriority = event->getPriority();
    const std::int32_t oldVertical = vertical >= 0 ? event->getVertical() : keepVertical;
    MRoot* root = node->getRoot();
    const bool reactivate = root && root->isActiveRoot();
    if (reactivate) event->deactivate();
    FSharedHolder<MAccessor> accessor(node->createAccessor(MAccessor::writeMode));
    if (!accessor) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    node->setChangeFlag(MDataNode::contentsChanged, true);
    accessor->remove(event);
    event->setStart(start);
    if (vertical >= 0) event->setVertical(vertical);
    event->setPriority(priority);
    accessor->insert(event);
    accessor.reset();
    if (reactivate) event->activate();
    start = oldStart;
    priority = oldPriority;
    vertical = oldVertical;
}
