#include "automation/MAutoParamEditHandler.h"

#include "automation/MParamEvent.h"
#include "engine/MEventList.h"

bool MAutoParamEditHandler::isPoint(const CmObject* object) {
    return object && object->isKindOf("MParamEvent");
}

void MAutoParamEditHandler::retag(MEvent* event) const {
    if (tag != anyTag && isPoint(event)) static_cast<MParamEvent*>(event)->setTag(tag);
}

bool MAutoParamEditHandler::canAccept(MContext*, MEvent*, CmObject* object) {
    return isPoint(object);
}

MEvent* MAutoParamEditHandler::placeEvent(MContext* context, CmObject* object, double time) {
    if (!isPoint(object)) return nullptr;
    MEvent* placed = MEventEditHandler::placeEvent(context, object, time);
    if (placed) retag(placed);
    return placed;
}

bool MAutoParamEditHandler::duplicateAll(CmObject* argument, const std::vector<MEvent*>& source, MEventList& target,
                                         int mode) {
    if (!MEventEditHandler::duplicateAll(argument, source, target, mode)) return false;
    for (MEvent* event = target.firstEvent(); event; event = MEventList::following(event)) retag(event);
    return true;
}
