#include "audio/MAEDescriptionCommand.h"

#include "audio/MAudioEvent.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MDataNode.h"

TARVEX_DEFINE_CLASS(MAEDescriptionCommand, MCommand, 0)

MAEDescriptionCommand::MAEDescriptionCommand(MAudioEvent* event, MDataNode* node, const char* text)
    : event(event), node(node), text(text ? text : "") {
    // Renaming takes effect at once and never enters the undo history.
    setFlag(keepForUndoFlag, false);
}

void MAEDescriptionCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes && node) nodes->push_back(node);
    if (events && event) events->push_back(event);
}

// Doing and undoing both trade the event's description for the held one.
void MAEDescriptionCommand::doIt() {
    if (!event) return;
    FSharedHolder<MAccessor> accessor;
    if (node) {
        accessor = FSharedHolder<MAccessor>(node->createAccessor(MAccessor::writeMode));
        // A node that refuses edits now keeps the event as it is.
        if (!accessor) return;
        node->extendRangeByEvent(event, false);
    }
    const CmText* current = event->getDescription();
    CmText former(current ? current->getChars() : "");
    event->setDescription(text.getChars());
    text.assign(former.getChars());
}
