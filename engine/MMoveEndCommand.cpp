#include "engine/MMoveEndCommand.h"

#include "collect/FClass.h"
#include "engine/MContext.h"
#include "engine/MEvent.h"

#include <cstring>

TARVEX_DEFINE_CLASS(MMoveEndCommand, MSizeEndCommand, 0)

MMoveEndCommand::MMoveEndCommand(MEvent* event, const MContext* context, double newEnd)
    : MSizeEndCommand(event, context, newEnd) {
    setFlag(offsetApplies, true);
    const TTimeDomain& own = context->getEventTimeDomain(event);
    const TTimeDomain& seconds = TTimeDomain::secondsDomain;
    if (MContext::sameDomain(own, context->getTimeDomain()))
        offset += event->getStart() + event->getLength() - newEnd;
    else
        offset += seconds.convertTo(own, context->getEnd(event)) - seconds.convertTo(own, context->toGlobal(newEnd));
}

bool MMoveEndCommand::isKindOf(const char* name) const {
    for (const char* kind : { "MMoveEndCommand", "MCommand", "FShared", "CmObject" })
        if (std::strcmp(name, kind) == 0) return true;
    return false;
}
