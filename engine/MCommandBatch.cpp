#include "engine/MCommandBatch.h"

#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MContext.h"
#include "engine/MDataNode.h"
#include "engine/MEvent.h"
#include "engine/MEventFilter.h"
#include "engine/MInsertCommand.h"
#include "engine/MInsertTrackCommand.h"
#include "engine/MListNode.h"
#include "engine/MMacroCommand.h"
#include "engine/MMoveCommand.h"
#include "engine/MMoveEndCommand.h"
#include "engine/MMoveInsideCommand.h"
#include "engine/MMoveStartCommand.h"
#include "engine/MRemoveCommand.h"
#include "engine/MRoot.h"
#include "engine/MShuffleMoveCommand.h"
#include "engine/MSizeEndCommand.h"
#include "engine/MSizeStartCommand.h"
#include "engine/MSplitCommand.h"
#include "engine/MVGroupRemoveCommand.h"
#include "graphed/GAction.h"

#include <algorithm>
#include <utility>

namespace {

// Hides the listed events from an accessor.
class ExcludingFilter : public MEventFilter {
public:
    explicit ExcludingFilter(const MCommandBatch::EventList& excluded) : excluded(excluded) { }
    bool accept(const MEvent* event) override {
        return std::find(excluded.begin(), excluded.end(), event) == excluded.end();
    }

private:
    const MCommandBatch::EventList& excluded;
};

}  // namespace

MCommandBatch::MCommandBatch(MRoot* root, MMacroCommand* macro, bool shuffle)
    : root(root), macro(macro), shuffle(shuffle) {
    if (macro) macro->retain();
}

MCommandBatch::~MCommandBatch() {
    appendPostMacro();
    if (macro) macro->release();
}

MMacroCommand* MCommandBatch::getMacro() {
    if (!macro) macro = new MMacroCommand;
    return macro;
}

MMacroCommand* MCommandBatch::getPostMacro() {
    if (!postMacro) postMacro = new MMacroCommand;
    return postMacro;
}

void MCommandBatch::addCommand(MCommand* command) {
    getMacro()->append(command);
}

void MCommandBatch::addPostCommand(MCommand* command) {
    getPostMacro()->append(command);
}

bool MCommandBatch::isEmpty() const {
    return !macro || macro->isEmpty();
}

void MCommandBatch::appendPostMacro() {
    MMacroCommand* post = std::exchange(postMacro, nullptr);
    if (!post) return;
    if (post->isEmpty())
        post->release();
    else
        getMacro()->append(post);
}

bool MCommandBatch::finish(const char* title, GAction* action, bool performIt) {
    appendPostMacro();
    const bool done = !isEmpty();
    if (done && performIt && action)
        macro->performWithActionIfNotEmpty(action, title, root);
    else if (done && performIt)
        macro->performIfNotEmpty(title, root);
    else if (done)
        macro->fillAction(action, title, root);
    if (macro) macro->release();
    macro = nullptr;
    return done;
}

bool MCommandBatch::perform(const char* title) {
    return finish(title, nullptr, true);
}

bool MCommandBatch::performWithAction(GAction* action, const char* title) {
    return finish(title, action, true);
}

bool MCommandBatch::fillAction(GAction* action, const char* title) {
    return finish(title, action, false);
}

bool MCommandBatch::addToAction(GAction* combined, const char* title) {
    if (isEmpty()) return false;
    combined->setTitle(title);
    auto* sub = new GAction(MCommand::actionCategory, MCommand::actionName);
    sub->retain();
    combined->addSubAction(sub);
    const bool filled = fillAction(sub, title);
    sub->release();
    return filled;
}

void MCommandBatch::execute() {
    appendPostMacro();
    if (macro) macro->execute();
}

bool MCommandBatch::mayRemove(const MEvent* event, bool force) {
    return force ? !event->hasFlag(MEvent::positionLockedFlag) : event->canRemove();
}

bool MCommandBatch::shufflesFor(const MEvent* event) const {
    return shuffle && !event->hasFlag(MEvent::noGapClosingFlag);
}

void MCommandBatch::addInsertTrack(MEvent* track, std::int32_t index, bool makeNameUnique) {
    if (!root) return;
    auto* command = new MInsertTrackCommand(track, root->getNode(), index);
    command->setFlag(MInsertTrackCommand::uniqueNameFlag, makeNameUnique);
    addCommand(command);
}

void MCommandBatch::insertEvent(MEvent* event, MContext* context, bool takeNodePriority) {
    MDataNode* node = context->getNode();
    auto* command = new MInsertCommand(event, node);
    if (takeNodePriority) event->setPriority(node->nextPriority());
    if (shufflesFor(event)) {
        event->setStart(findShufflePosition(event->getStart(), context, { event }, true, true));
        addCommand(new MShuffleMoveCommand(node, event, context->getLocalLength(event), false));
    }
    addCommand(command);
}

void MCommandBatch::removeEvent(MEvent* event, MContext* context, bool force) {
    if (!mayRemove(event, force)) return;
    if (event->hasFlag(MEvent::inVirtualGroupFlag) && root && !force)
        addGroupedRemoval(event);
    else
        addCommand(new MRemoveCommand(event, context->getNode()));
    if (shufflesFor(event))
        addCommand(new MShuffleMoveCommand(context->getNode(), event, -context->getLocalLength(event), false));
}

bool MCommandBatch::affectsAlready(const MEvent* event) const {
    if (!macro) return false;
    MCommand::EventList affected;
    macro->getAffectedObjects(nullptr, &affected);
    return std::find(affected.begin(), affected.end(), event) != affected.end();
}

void MCommandBatch::addGroupedRemoval(MEvent* event) {
    MEvent* group = root->findVirtualGroupOf(event);
    FSharedHolder<MAccessor> accessor(group ? group->createAccessor(MAccessor::readMode) : nullptr);
    if (!accessor) return;
    EventList members;
    for (accessor->first(); !accessor->isDone();) {
        MEvent* member = accessor->next();
        if (!affectsAlready(member)) members.push_back(member);
    }
    if (members.empty()) return;
    for (MEvent* member : members)
        if (mayRemove(member, false) && member->getParent())
            addCommand(new MRemoveCommand(member, member->getParent()));
    addCommand(new MVGroupRemoveCommand(root, event));
}

void MCommandBatch::addInsert(MEvent* object, MDataNode* node) {
    auto* command = new MInsertCommand(object, node);
    command->setFlag(MCommand::ownsObjectFlag, false);
    command->setFlag(MInsertCommand::noBookkeepingFlag, true);
    addCommand(command);
}

void MCommandBatch::addRemove(MEvent* object, MDataNode* node) {
    // The command owns the event while it is out of the node, whichever kind of node it is.
    auto* command = new MRemoveCommand(object, node);
    command->setFlag(MRemoveCommand::noBookkeepingFlag, true);
    command->setFlag(MRemoveCommand::takesReferenceFlag, node->retainsEvents());
    addCommand(command);
}

void MCommandBatch::moveEventToNode(MEvent* event, MContext* source, MContext* destination, double time,
                                    std::int32_t priorityStep) {
    if (event->hasFlag(MEvent::positionLockedFlag)) return;
    const bool shuffles = shufflesFor(event);
    if (shuffles) {
        time = findShufflePosition(time, destination, { event }, true, true);
        addCommand(new MShuffleMoveCommand(source->getNode(), event, -source->getLocalLength(event), false));
    }
    if (event->isPart() && !MContext::sameDomain(destination->getTimeDomain(), source->getTimeDomain()))
        event->convertTimeDomain(source, getMacro(), destination->getTimeDomain());
    addCommand(
        new MMoveCommand(event, source->getNode(), destination->getNode(), time, event->getPriority() + priorityStep));
    if (!shuffles) return;
    const double global = destination->toGlobal(time);
    const double gap = destination->toLocal(global + source->getLength(event)) - time;
    addCommand(new MShuffleMoveCommand(destination->getNode(), event, gap, false));
}

void MCommandBatch::moveEvent(MEvent* event, MContext* context, double time, bool takeNodePriority,
                              std::int32_t vertical) {
    if (event->hasFlag(MEvent::positionLockedFlag)) return;
    MDataNode* node = context->getNode();
    const std::int32_t priority = takeNodePriority ? node->nextPriority() : event->getPriority();
    if (!shufflesFor(event) || time == event->getStart()) {
        addCommand(new MMoveInsideCommand(event, node, time, priority, vertical));
        return;
    }
    const double target = findShufflePosition(time, context, { event }, false, true);
    if (target == event->getStart()) return;
    addCommand(new MShuffleMoveCommand(node, event, -context->getLocalLength(event), false));
    addCommand(new MMoveInsideCommand(event, node, target, priority, vertical));
    const double global = context->toGlobal(target);
    const double gap = context->toLocal(global + context->getLength(event)) - target;
    addCommand(new MShuffleMoveCommand(node, event, gap, false));
}

void MCommandBatch::sizeStart(MEvent* event, MContext* context, double time) {
    const double delta = event->getStart() - time;
    addCommand(new MSizeStartCommand(event, context, time));
    if (shufflesFor(event)) addPostCommand(new MShuffleMoveCommand(context->getNode(), event, delta, true));
}

void MCommandBatch::sizeEnd(MEvent* event, MContext* context, double time, const double* referenceStart) {
    const double delta = time - context->getLocalEnd(event);
    addCommand(new MSizeEndCommand(event, context, time, referenceStart));
    if (shufflesFor(event)) addPostCommand(new MShuffleMoveCommand(context->getNode(), event, delta, false));
}

void MCommandBatch::moveStart(MEvent* event, MContext* context, double time) {
    const double delta = event->getStart() - time;
    addCommand(new MMoveStartCommand(event, context, time));
    if (shufflesFor(event)) addPostCommand(new MShuffleMoveCommand(context->getNode(), event, delta, true));
}

void MCommandBatch::moveEnd(MEvent* event, MContext* context, double time) {
    const double delta = time - context->getLocalEnd(event);
    addCommand(new MMoveEndCommand(event, context, time));
    if (shufflesFor(event)) addPostCommand(new MShuffleMoveCommand(context->getNode(), event, delta, false));
}

MSplitCommand* MCommandBatch::split(MEvent* event, MContext* context, double globalTime) {
    if (event->hasFlag(MEvent::lockedForOthersFlag)) return nullptr;
    auto* command = new MSplitCommand(event, context, globalTime);
    addCommand(command);
    return command;
}

bool MCommandBatch::addSplitPosition(MSplitCommand* command, double globalTime) {
    if (command) command->addPosition(globalTime);
    return true;
}

double MCommandBatch::findShufflePosition(double time, MContext* context, const EventList& events, bool keep,
                                          bool exclude) {
    if (events.empty()) return time;
    double minimumStart = events.front()->getStart();
    double total = 0.0;
    for (const MEvent* event : events) {
        if (event->hasFlag(MEvent::noGapClosingFlag)) return time;
        minimumStart = std::min(minimumStart, event->getStart());
        total += context->getLocalLength(event);
    }
    MDataNode* node = context->getNode();
    ExcludingFilter filter(events);
    FSharedHolder<MAccessor> accessor(node ? node->createAccessor(MAccessor::readMode) : nullptr);
    if (!accessor) return 0.0;
    if (exclude) accessor->setFilter(&filter);
    const MEvent* nearest = accessor->findNearest(time);
    if (!nearest) return 0.0;
    const double start = nearest->getStart();
    const double end = context->getLocalEnd(nearest);
    double place = start;
    if (time > end)
        place = end;
    else if (start < time)
        place = end - time < time - start ? end : start;
    else if (start - time > time)
        place = 0.0;
    if (keep || start <= minimumStart) return place;
    return std::max(place - total, 0.0);
}
