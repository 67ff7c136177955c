#include "engine/MRemoveOverlapsPostCommand.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MCommandBatch.h"
#include "engine/MContext.h"
#include "engine/MDataNode.h"
#include "engine/MEvent.h"
#include "engine/MInsertCommand.h"
#include "engine/MRemoveCommand.h"
#include "engine/MSizeEndCommand.h"
#include "engine/MSizeStartCommand.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(MRemoveOverlapsPostCommand, MMacroCommand, 0)

void MRemoveOverlapsPostCommand::doIt() {
    if (getState() == newState && context) {
        if (placed.empty())
            clearRange();
        else
            trimCovered();
    }
    MMacroCommand::doIt();
}

void MRemoveOverlapsPostCommand::clearRange() {
    // The batch appends its commands to this command as its main macro.
    MCommandBatch batch(context->getRoot(), this, false);
    batch.eraseRange(context, rangeStart, rangeLength, false, nullptr);
}

bool MRemoveOverlapsPostCommand::isPlaced(const MEvent* event) const {
    return std::find(placed.begin(), placed.end(), event) != placed.end();
}

void MRemoveOverlapsPostCommand::trimCovered() {
    double minimum = farEnd;
    double maximum = 0.0;
    for (const MEvent* event : placed) {
        const double start = context->getStart(event);
        minimum = std::min(minimum, start);
        maximum = std::max(maximum, start + context->getLength(event));
    }
    if (minimum >= maximum) return;
    MDataNode* node = context->getNode();
    FSharedHolder<MAccessor> accessor(node ? node->createAccessor(MAccessor::readMode) : nullptr);
    if (!accessor) return;
    // The message names the list without owning it.
    CmLinkedList others;
    for (MEvent* event : placed) others.add(event);
    FSharedHolder<FMessage> message(new FMessage(shouldKeepOverlapsMessage));
    message->addObjectAttribute(othersAttribute, &others, false);
    for (accessor->first(); !accessor->isDone();) {
        MEvent* covered = accessor->next();
        if (isPlaced(covered) || covered->handleMessage(message.get()) == 1) continue;
        const double start = context->getStart(covered);
        if (start > maximum) break;
        const double end = context->getEnd(covered);
        if (end < minimum) continue;
        for (const MEvent* placedEvent : placed) appendCommandsFor(covered, start, end, placedEvent);
    }
}

void MRemoveOverlapsPostCommand::appendCommandsFor(MEvent* covered, double start, double end,
                                                   const MEvent* placedEvent) {
    const double placedStart = context->getStart(placedEvent);
    const double placedEnd = context->getEnd(placedEvent);
    MDataNode* node = context->getNode();
    if (start < placedStart && placedStart < end && end > placedEnd)
        appendEnclosingSplit(covered, placedStart, placedEnd);
    else if (start < placedStart && placedStart < end)
        append(new MSizeEndCommand(covered, context, context->toLocal(placedStart)));
    else if (start >= placedStart && end <= placedEnd)
        append(new MRemoveCommand(covered, node));
    else if (placedStart <= start && start < placedEnd && end > placedEnd)
        append(new MSizeStartCommand(covered, context, context->toLocal(placedEnd)));
}

void MRemoveOverlapsPostCommand::appendEnclosingSplit(MEvent* covered, double start, double end) {
    MEvent* before = nullptr;
    MEvent* rest = nullptr;
    if (!covered->split(context, start, before, rest)) return;
    rest->release();
    MEvent* after = nullptr;
    MEvent* middle = nullptr;
    if (!covered->split(context, end, middle, after)) {
        before->release();
        return;
    }
    middle->release();
    MDataNode* node = context->getNode();
    append(new MInsertCommand(before, node));
    append(new MInsertCommand(after, node));
    append(new MRemoveCommand(covered, node));
}
