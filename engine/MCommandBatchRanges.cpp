// The command batch's edits of time ranges and of several events at once.

#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MCommandBatch.h"
#include "engine/MContext.h"
#include "engine/MDataNode.h"
#include "engine/MEvent.h"
#include "engine/MInsertCommand.h"
#include "engine/MMacroCommand.h"
#include "engine/MMoveCommand.h"
#include "engine/MMoveInsideCommand.h"
#include "engine/MRemoveCommand.h"
#include "engine/MReplaceCommand.h"
#include "engine/MRoot.h"
#include "engine/MShuffleMoveCommand.h"
#include "engine/MSplitCommand.h"

#include <algorithm>
#include <cmath>

namespace {

// Track flag of a level whose events are points without extent.
constexpr std::uint32_t pointEventsFlag { 0x2 };

double endOf(const MContext* context, const MEvent* event, bool points) {
    return points ? context->getStart(event) : context->getEnd(event);
}

}  // namespace

MCommandBatch::EventList MCommandBatch::eventsOf(MContext* context, const EventList* given) {
    if (given) return *given;
    EventList events;
    MDataNode* node = context->getNode();
    FSharedHolder<MAccessor> accessor(node ? node->createAccessor(MAccessor::readMode) : nullptr);
    if (!accessor) return events;
    for (accessor->first(); !accessor->isDone();) events.push_back(accessor->next());
    return events;
}

void MCommandBatch::addToGroupNode(MEvent* member, MEvent* piece) {
    if (!member->hasFlag(MEvent::inVirtualGroupFlag) || !root) return;
    if (MEvent* group = root->findVirtualGroupOf(member)) addInsert(piece, group->getNode());
}

void MCommandBatch::removeFromGroupNode(MEvent* member) {
    if (!member->hasFlag(MEvent::inVirtualGroupFlag) || !root) return;
    if (MEvent* group = root->findVirtualGroupOf(member)) addRemove(member, group->getNode());
}

bool MCommandBatch::insertTime(MContext* context, double position, double amount, bool testOnly,
                               const EventList* events) {
    if (amount <= 0.0) return false;
    const EventList list = eventsOf(context, events);
    // A locked event refuses the whole edit, before anything enters the batch.
    bool affected = false;
    for (const MEvent* event : list) {
        const double start = context->getStart(event);
        const double end = context->getEnd(event);
        if (start < position && position < end) {
            if (event->hasFlag(MEvent::lockedForOthersFlag)) return false;
            affected = true;
        } else if (start >= position) {
            if (event->hasFlag(MEvent::positionLockedFlag)) return false;
            affected = true;
        }
    }
    if (testOnly) return affected;
    MDataNode* node = context->getNode();
    for (MEvent* event : list) {
        const double start = context->getStart(event);
        if (start < position && position < context->getEnd(event)) {
            MEvent* left = nullptr;
            MEvent* right = nullptr;
            if (!event->split(context, position, left, right)) continue;
            context->setStart(right, position + amount);
            addCommand(new MSplitCommand(node, event, left, right));
        } else if (start >= position) {
            addCommand(new MMoveInsideCommand(event, node, context->toLocal(start + amount), event->getPriority()));
        }
    }
    return true;
}

bool MCommandBatch::deleteTime(MContext* context, double start, double length, bool testOnly, const EventList* events) {
    if (length <= 0.0) return false;
    const bool points = context->getTrackFlags() & pointEventsFlag;
    const double stop = start + length;
    for (MEvent* event : eventsOf(context, events)) {
        if (!mayRemove(event, false)) continue;
        const double begin = context->getStart(event);
        const double end = endOf(context, event, points);
        const bool touched = begin >= stop || (begin < start && start < end) || (start <= begin && stop >= end) ||
                             (begin < stop && stop < end);
        if (!touched) continue;
        if (testOnly) return true;
        if (begin >= stop)
            addCommand(new MMoveInsideCommand(event, context->getNode(), context->toLocal(begin - length),
                                              event->getPriority()));
        else
            deleteTimeOf(event, context, start, length);
    }
    return !testOnly;
}

void MCommandBatch::deleteTimeOf(MEvent* event, MContext* context, double start, double length) {
    MDataNode* node = context->getNode();
    const double begin = context->getStart(event);
    const double end = context->getEnd(event);
    const double stop = start + length;
    MEvent* left = nullptr;
    MEvent* right = nullptr;
    if (begin < start && start < end && event->split(context, start, left, right)) {
        right->release();
        addCommand(new MInsertCommand(left, node));
        addToGroupNode(event, left);
    }
    if (end > stop && begin < stop) {
        MEvent* before = nullptr;
        MEvent* after = nullptr;
        if (event->split(context, stop, before, after)) {
            before->release();
            context->setStart(after, start);
            addCommand(new MInsertCommand(after, node));
            addToGroupNode(event, after);
        }
    }
    removeFromGroupNode(event);
    addCommand(new MRemoveCommand(event, node));
}

bool MCommandBatch::eraseRange(MContext* context, double start, double length, bool testOnly, const EventList* events,
                               bool force) {
    if (length <= 0.0) return false;
    const bool points = context->getTrackFlags() & pointEventsFlag;
    const double stop = start + length;
    const bool shuffled = shuffle;
    if (!testOnly) {
        shuffle = false;
        if (shuffled)
            addPostShift(context->getNode(), context->toLocal(start), context->toLocal(start) - context->toLocal(stop));
    }
    for (MEvent* event : eventsOf(context, events)) {
        const double begin = context->getStart(event);
        if (begin >= stop) break;
        const bool qualifies = force ? !event->hasFlag(MEvent::positionLockedFlag) : mayRemove(event, false);
        const double end = endOf(context, event, points);
        if (!qualifies || (points ? begin < start : end <= start)) continue;
        if (testOnly) return true;
        if (points || (start <= begin && end <= stop)) {
            removeFromGroupNode(event);
            addCommand(new MRemoveCommand(event, context->getNode()));
        } else {
            eraseEvent(event, context, start, stop);
        }
    }
    if (testOnly) return false;
    shuffle = shuffled;
    return true;
}

void MCommandBatch::eraseEvent(MEvent* event, MContext* context, double start, double stop) {
    MDataNode* node = context->getNode();
    const double begin = context->getStart(event);
    const double end = context->getEnd(event);
    MEvent* left = nullptr;
    MEvent* right = nullptr;
    if (begin < start) {
        if (!event->split(context, start, left, right)) return;
        right->release();
        auto* replace = new MReplaceCommand(node, event, nullptr);
        if (end > stop) {
            MEvent* before = nullptr;
            MEvent* after = nullptr;
            if (!event->split(context, stop, before, after)) {
                replace->release();
                left->release();
                return;
            }
            before->release();
            replace->addNew(after);
            addToGroupNode(event, after);
        }
        replace->addNew(left);
        addToGroupNode(event, left);
        addCommand(replace);
        return;
    }
    if (!event->split(context, stop, left, right)) return;
    left->release();
    addCommand(new MReplaceCommand(node, event, right));
    addToGroupNode(event, right);
}

bool MCommandBatch::cropToRange(MContext* context, double start, double length, bool testOnly,
                                const EventList* events) {
    if (length <= 0.0) return false;
    const double stop = start + length;
    for (MEvent* event : eventsOf(context, events)) {
        const double begin = context->getStart(event);
        if (begin >= stop) break;
        const double end = context->getEnd(event);
        if (testOnly) {
            if (end >= start) return true;
            continue;
        }
        if (begin < start && end > start) {
            sizeStart(event, context, context->toLocal(start));
            if (end > stop) sizeEnd(event, context, context->toLocal(stop), &start);
        } else if (end > stop) {
            sizeEnd(event, context, context->toLocal(stop), nullptr);
        }
    }
    return !testOnly;
}

bool MCommandBatch::splitAtRange(MContext* context, double start, double length, bool testOnly, const EventList* events,
                                 bool selectedOnly) {
    if (length < 0.0) return false;
    const double stop = start + length;
    const EventList list = eventsOf(context, events);
    bool found = false;
    for (MEvent* event : list) {
        if (event->hasFlag(MEvent::lockedForOthersFlag)) continue;
        const double begin = context->getStart(event);
        if (begin >= stop) break;
        const double end = context->getEnd(event);
        if (testOnly) {
            if (start <= end) return true;
            continue;
        }
        const bool chosen = !selectedOnly || event->isSelected();
        if (begin < start && start < end) {
            found = true;
            if (!chosen) continue;
            MSplitCommand* command = split(event, context, start);
            if (end > stop && length > 0.0) addSplitPosition(command, stop);
        } else if (end > stop) {
            found = true;
            if (chosen) split(event, context, stop);
        }
    }
    if (testOnly) return false;
    if (selectedOnly && isEmpty() && found) return splitAtRange(context, start, length, false, events, false);
    return true;
}

bool MCommandBatch::moveEvents(const EventList& events, MContext* context, double time, bool snap,
                               std::int32_t verticalStep) {
    if (events.empty()) return true;
    double minimumStart = events.front()->getStart();
    double total = 0.0;
    for (const MEvent* event : events) {
        if (event->hasFlag(MEvent::positionLockedFlag | MEvent::noGapClosingFlag)) return false;
        minimumStart = std::min(minimumStart, event->getStart());
        total += context->getLocalLength(event);
    }
    if (snap) time = findShufflePosition(time, context, events, false, true);
    if (total <= 0.0) return true;
    MDataNode* node = context->getNode();
    if (minimumStart == time) {
        if (verticalStep == 0) return true;
        for (MEvent* event : events)
            addCommand(new MMoveInsideCommand(event, node, event->getStart(), event->getPriority(),
                                              event->getVertical() + verticalStep));
        return true;
    }
    for (MEvent* event : events)
        addCommand(new MShuffleMoveCommand(node, event, -context->getLocalLength(event), false));
    auto* opening = new MShuffleMoveVCommand(node, time, total);
    addCommand(opening);
    double running = time;
    for (MEvent* event : events) {
        opening->addExcluded(event);
        const std::int32_t vertical =
            verticalStep == 0 ? MMoveInsideCommand::keepVertical : event->getVertical() + verticalStep;
        addCommand(new MMoveInsideCommand(event, node, running, event->getPriority(), vertical));
        running += context->getLocalLength(event);
    }
    return true;
}

bool MCommandBatch::moveEventsToNode(const EventList& events, MContext* source, MContext* destination, double time,
                                     bool snap) {
    if (events.empty()) return true;
    double total = 0.0;
    for (const MEvent* event : events) {
        if (event->hasFlag(MEvent::positionLockedFlag | MEvent::noGapClosingFlag)) return false;
        total += source->getLength(event);
    }
    if (snap) time = findShufflePosition(time, destination, events, true, true);
    if (total <= 0.0) return true;
    for (MEvent* event : events)
        addCommand(new MShuffleMoveCommand(source->getNode(), event, -source->getLocalLength(event), false));
    const double global = destination->toGlobal(time);
    auto* opening = new MShuffleMoveVCommand(destination->getNode(), time, destination->toLocal(global + total) - time);
    addCommand(opening);
    double moved = 0.0;
    double running = time;
    for (MEvent* event : events) {
        opening->addExcluded(event);
        addCommand(new MMoveCommand(event, source->getNode(), destination->getNode(), running,
                                    destination->getNode()->nextPriority()));
        moved += source->getLength(event);
        running = destination->toLocal(global + moved);
    }
    return true;
}

void MCommandBatch::addPostShift(MDataNode* node, double from, double delta) {
    addPostCommand(new MShuffleMoveVCommand(node, from, delta));
}
