#include "engine/MSizeCommand.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MContext.h"
#include "engine/MDataNode.h"
#include "engine/MEvent.h"

TARVEX_DEFINE_CLASS(MSizeCommand, MCommand, 0)

MSizeCommand::MSizeCommand(MEvent* event, MDataNode* node, double start, double length, double offset)
    : start(start), length(length), offset(offset), event(event), node(node) {
    setFlag(startApplies | lengthApplies | offsetApplies, true);
}

MSizeCommand::MSizeCommand(MEvent* event, const MContext* context)
    : MSizeCommand(event, context->getNode(), event->getStart(), event->getLength(), event->getOffset()) {
}

void MSizeCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes) nodes->push_back(node);
    if (events) events->push_back(event);
}

void MSizeCommand::doIt() {
    FSharedHolder<MAccessor> accessor(node->createAccessor(MAccessor::writeMode));
    if (!accessor) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    if (hasFlag(startApplies))
        accessor->remove(event);
    else
        node->extendRangeByEvent(event, true);
    const double oldStart = event->getStart();
    const double oldLength = event->getLength();
    const double oldOffset = event->getOffset();
    if (hasFlag(startApplies)) event->setStart(start);
    if (hasFlag(lengthApplies)) event->setLength(length);
    if (hasFlag(offsetApplies)) event->setOffset(offset);
    start = oldStart;
    length = oldLength;
    offset = oldOffset;
    if (hasFlag(startApplies))
        accessor->insert(event);
    else if (hasFlag(lengthApplies))
        node->extendRangeByEvent(event, true);
}

void MSizeCommand::computeStart(const MContext* context, double newStart) {
    const TTimeDomain& own = context->getEventTimeDomain(event);
    const TTimeDomain& seconds = TTimeDomain::secondsDomain;
    double delta = 0.0;
    if (MContext::sameDomain(own, context->getTimeDomain())) {
        delta = newStart - event->getStart();
    } else if (own.isMusical()) {
        const double oldStartThere = seconds.convertTo(own, context->getStart(event));
        const double newStartThere = seconds.convertTo(own, context->toGlobal(newStart));
        const double endThere = seconds.convertTo(own, context->getEnd(event));
        start = newStart;
        offset = event->getOffset() + (newStartThere - oldStartThere);
        length = endThere - newStartThere;
        return;
    } else if (own.getKind() == TTimeDomain::seconds) {
        delta = context->toGlobal(newStart) - context->getStart(event);
    } else {
        delta = seconds.convertTo(own, context->toGlobal(newStart)) - seconds.convertTo(own, context->getStart(event));
    }
    start = newStart;
    offset = event->getOffset() + delta;
    length = event->getLength() - delta;
}

void MSizeCommand::computeEnd(const MContext* context, double newEnd, const double* referenceStart) {
    const TTimeDomain& own = context->getEventTimeDomain(event);
    const TTimeDomain& seconds = TTimeDomain::secondsDomain;
    setFlag(startApplies | offsetApplies, false);
    if (MContext::sameDomain(own, context->getTimeDomain())) {
        length = newEnd - (referenceStart ? context->toLocal(*referenceStart) : event->getStart());
        return;
    }
    const double from = referenceStart ? *referenceStart : context->getStart(event);
    length = seconds.convertTo(own, context->toGlobal(newEnd)) - seconds.convertTo(own, from);
}
