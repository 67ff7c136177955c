#include "engine/MEventEditHandler.h"

#include "engine/MContext.h"
#include "engine/MEvent.h"
#include "engine/MEventList.h"

#include <limits>

MEventEditHandler* MEventEditHandler::getDefault() {
    // Kept until exit: handlers are asked from destructors of editors too.
    static MEventEditHandler* const handler = new MEventEditHandler;
    return handler;
}

bool MEventEditHandler::getSizeLimits(MContext* context, MEvent* event, int, double& minimumStart, double& maximumStart,
                                      double& minimumEnd, double& maximumEnd) {
    minimumStart = 0.0;
    maximumStart = context->getEnd(event);
    minimumEnd = context->getStart(event) + minimumLength;
    maximumEnd = MEventEditHandler::maximumEnd;
    return true;
}

bool MEventEditHandler::getMoveLimits(MContext*, MEvent*, double& minimum, double& maximum) {
    minimum = std::numeric_limits<double>::lowest();
    maximum = std::numeric_limits<double>::max();
    return true;
}

MEvent* MEventEditHandler::placeEvent(MContext* context, CmObject* object, double time) {
    if (!object || !object->isKindOf("MEvent")) return nullptr;
    auto* event = static_cast<MEvent*>(object);
    if (context) context->setStart(event, time);
    return event;
}

bool MEventEditHandler::duplicateAll(CmObject*, const std::vector<MEvent*>& source, MEventList& target, int mode) {
    for (const MEvent* event : source) {
        MEvent* copy = event->duplicate(mode);
        if (!copy) {
            // Emptied as an owner, so that the copies made so far are released.
            const CmContainer::Ownership mode = target.getOwnership();
            target.setOwnership(CmContainer::Ownership::owns);
            target.removeAll();
            target.setOwnership(mode);
            return false;
        }
        target.append(copy);
    }
    return true;
}
