#include "audio/MSnapPointCommand.h"

#include "audio/MAudioEvent.h"
#include "audio/MEventEdit.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(MSnapPointCommand, MCommand, 0)

void MSnapPointCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes && node) nodes->push_back(node);
    if (events && event) events->push_back(event);
}

void MSnapPointCommand::doIt() {
    if (!event) return;
    FSharedHolder<MAccessor> accessor = MEventEdit::open(*this, node);
    if (!accessor) return;
    const double previous = event->getSnapPoint();
    MEventEdit::widen(node, event, false);
    event->setStoredSnapPoint(value);
    value = previous;
}
