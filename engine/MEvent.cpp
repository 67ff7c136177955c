#include "engine/MEvent.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "collect/FStream.h"
#include "engine/MAccessor.h"
#include "engine/MContext.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MEventEditHandler.h"
#include "engine/MEventFilter.h"
#include "engine/MInsertCommand.h"
#include "engine/MListNode.h"
#include "engine/MMacroCommand.h"
#include "engine/MRoot.h"
#include "engine/MSizeCommand.h"

#include <algorithm>
#include <ostream>

TARVEX_DEFINE_CLASS_NO_FACTORY(MEvent, CmIDLink, 0)

namespace {

MEvent::NodeDomainCommandMaker nodeDomainCommandMaker { nullptr };

// The default domain converted into another: where a span without a registered context ends.
constexpr double openEndSeconds { 604800.0 };

}  // namespace

void MEvent::setNodeDomainCommandMaker(NodeDomainCommandMaker maker) {
    nodeDomainCommandMaker = maker;
}

MEvent::MEvent(const MEvent& other) : CmIDLink(other), flags(other.flags & copiedFlagsMask) {
}

int MEvent::compare(const CmObject* other) const {
    const auto* event = static_cast<const MEvent*>(other);
    const double mine = getStart();
    const double theirs = event->getStart();
    if (mine < theirs) return 1;
    if (mine > theirs) return -1;
    return 0;
}

void MEvent::printOn(std::ostream& out) const {
    out << getClassName() << " S " << getStart() << " L " << getLength() << " O " << getOffset() << '\n';
    if (const MDataNode* node = getNode()) node->printOn(out);
}

int MEvent::release() {
    const std::int32_t before = refCount.fetch_sub(1, std::memory_order_acq_rel);
    if (before == 1) {
        delete this;
        return 0;
    }
    return before - 1;
}

bool MEvent::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::uint16_t stored = 0;
    double start = 0.0;
    double length = 0.0;
    double offset = 0.0;
    if (!stream->readUInt16(stored) || !stream->readDouble(start) || !stream->readDouble(length) ||
        !stream->readDouble(offset))
        return false;
    flags |= stored & storedFlagsMask;
    setStart(start);
    setLength(length);
    setOffset(offset);
    CmObject* object = archive->readSharedObject("MDataNode");
    auto* node = object && object->isKindOf("MDataNode") ? static_cast<MDataNode*>(object) : nullptr;
    setNode(node);
    if (object) object->release();
    return archive->getError() == 0;
}

bool MEvent::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    return stream->writeUInt16(flags & storedFlagsMask) && stream->writeDouble(getStart()) &&
           stream->writeDouble(getLength()) && stream->writeDouble(getOffset()) &&
           archive->writeSharedObject(getNode());
}

MEvent* MEvent::duplicate(int mode) const {
    switch (mode) {
    case deepCopy: return static_cast<MEvent*>(clone());
    case dataLessCopy: return getNode() ? nullptr : static_cast<MEvent*>(clone());
    case sharedDataCopy: {
        MEvent* copy = duplicate(dataLessCopy);
        if (copy && getNode()) copy->setNode(getNode());
        return copy;
    }
    default: return nullptr;
    }
}

bool MEvent::getExtent(double& start, double& end, bool contentOnly) const {
    start = end = getStart();
    const MDataNode* node = getNode();
    const MListNode* parent = getParent();
    if (!node || !parent) {
        end = start + getLength();
        return true;
    }
    if (!MContext::sameDomain(node->getTimeDomain(), parent->getTimeDomain()))
        return extentInOtherDomain(start, end, contentOnly, node, parent);
    end = start + getLength();
    double rangeStart = 0.0;
    double rangeEnd = 0.0;
    if (contentOnly && node->getRange(rangeStart, rangeEnd)) {
        const double shift = start - getOffset();
        const double shiftedStart = rangeStart + shift;
        const double shiftedEnd = rangeEnd + shift;
        const double eventStart = start;
        const double eventEnd = end;
        if (shiftedStart > eventStart && shiftedStart < eventEnd) start = shiftedStart;
        if (shiftedEnd > eventStart && shiftedEnd < eventEnd) end = shiftedEnd;
    }
    return true;
}

bool MEvent::extentInOtherDomain(double& start, double& end, bool contentOnly, const MDataNode* node,
                                 const MDataNode* parent) const {
    const TTimeDomain& own = node->getTimeDomain();
    const TTimeDomain& outer = parent->getTimeDomain();
    const bool linear = !own.isMusical() && !outer.isMusical();
    double rangeStart = 0.0;
    double rangeEnd = 0.0;
    const bool hasRange = contentOnly && node->getRange(rangeStart, rangeEnd);
    if (linear) {
        const double lengthOutside = own.convertTo(outer, getLength());
        end = start + lengthOutside;
        if (hasRange) {
            const double first = own.convertTo(outer, rangeStart - getOffset()) + start;
            const double last = own.convertTo(outer, rangeEnd - getOffset()) + start;
            if (first >= start) start = first;
            if (last < start + lengthOutside) end = last;
        }
        return true;
    }
    MEditContext* registered = MEditContext::findEditContextOf(parent);
    if (!registered) {
        end = TTimeDomain::secondsDomain.convertTo(outer, openEndSeconds);
        return true;
    }
    auto* self = const_cast<MEvent*>(this);
    if (!hasRange) {
        end = registered->getLocalEnd(self);
        return true;
    }
    const double globalStart = registered->getStart(self);
    const double globalEnd = registered->getEnd(self);
    FSharedHolder<MContext> child(new MContext(registered, self));
    const double first = std::clamp(child->toGlobal(rangeStart), globalStart, globalEnd);
    const double last = std::clamp(child->toGlobal(rangeEnd), globalStart, globalEnd);
    start = registered->toLocal(first);
    end = registered->toLocal(last);
    return true;
}

bool MEvent::activate() {
    if (MDataNode* node = getNode()) node->onActivate();
    return true;
}

bool MEvent::deactivate() {
    if (MDataNode* node = getNode()) node->onDeactivate();
    return true;
}

void MEvent::setName(const char* name) {
    if (MDataNode* node = getNode()) node->setName(name);
}

const CmText* MEvent::getName() const {
    const MDataNode* node = getNode();
    return node ? &node->getNameText() : nullptr;
}

void MEvent::broadcastTreeMessage(FMessage* message, MContext* context) {
    FSharedHolder<MAccessor> accessor(createAccessor(MAccessor::readMode));
    // A level whose first element holds no data of its own ends the walk.
    if (!accessor || !accessor->current() || !accessor->current()->getNode()) return;
    FSharedHolder<MContext> child(new MContext(context, this));
    for (accessor->first(); !accessor->isDone();) accessor->next()->broadcastTreeMessage(message, child.get());
}

void MEvent::setRoot(MRoot* root) {
    if (MDataNode* node = getNode()) node->setRoot(root);
}

void MEvent::addUse(MDataNode* from) {
    if (MDataNode* node = getNode()) node->addUse(from);
}

void MEvent::removeUse(MDataNode* from) {
    if (MDataNode* node = getNode()) node->removeUse(from);
}

MAccessor* MEvent::createAccessor(int mode) const {
    MDataNode* node = getNode();
    return node ? node->createAccessor(mode) : nullptr;
}

const TTimeDomain& MEvent::getTimeDomain() const {
    const MDataNode* node = getNode();
    return node ? node->getTimeDomain() : TTimeDomain::secondsDomain;
}

void MEvent::setTimeDomain(const TTimeDomain& domain) {
    if (MDataNode* node = getNode()) node->setTimeDomain(domain);
}

MEventEditHandler* MEvent::getEditHandler() const {
    return MEventEditHandler::getDefault();
}

bool MEvent::split(MContext* context, double time, MEvent*& left, MEvent*& right) {
    const double globalStart = context->getStart(this);
    const double globalEnd = context->getEnd(this);
    if (!(globalStart < time && time < globalEnd)) return false;
    MRoot* root = getRoot();
    auto* first = static_cast<MEvent*>(clone());
    context->setLength(first, time - globalStart);
    first->setPriority(getPriority());
    first->setRoot(root);
    auto* second = static_cast<MEvent*>(clone());
    context->trimStartBy(second, time - globalStart);
    second->setPriority(getPriority());
    second->setRoot(root);
    left = first;
    right = second;
    return true;
}

void MEvent::trimStart(MContext* context, double delta) {
    context->trimStartBy(this, delta);
}

void MEvent::trimEnd(MContext* context, double delta) {
    context->trimEndBy(this, delta);
}

MRoot* MEvent::getRoot() const {
    const MDataNode* node = getNode();
    return node ? node->getRoot() : nullptr;
}

bool MEvent::isInTree() const {
    const MEvent* event = this;
    while (const MListNode* parent = event->getParent()) {
        event = parent->getFirstReferrer();
        if (!event) return false;
    }
    const MDataNode* node = event->getNode();
    return node && node->getRoot() == event;
}

namespace {

// The children of an event's node, in list order.
std::vector<MEvent*> childrenOf(const MEvent* event) {
    std::vector<MEvent*> children;
    FSharedHolder<MAccessor> accessor(event->createAccessor(MAccessor::readMode));
    if (!accessor) return children;
    for (accessor->first(); !accessor->isDone();) children.push_back(accessor->next());
    return children;
}

void collectBelow(const MEvent* event, MEventFilter& filter, std::vector<MEvent*>& target, bool depthFirst) {
    const std::vector<MEvent*> children = childrenOf(event);
    for (MEvent* child : children) {
        if (filter.accept(child)) target.push_back(child);
        if (depthFirst) collectBelow(child, filter, target, true);
    }
    if (depthFirst) return;
    for (MEvent* child : children) collectBelow(child, filter, target, false);
}

}  // namespace

bool MEvent::collectMatching(MEventFilter& filter, std::vector<MEvent*>& target, bool depthFirst) {
    if (filter.accept(this)) target.push_back(this);
    collectBelow(this, filter, target, depthFirst);
    return !target.empty();
}

MEvent* MEvent::findFirstMatching(MEventFilter& filter, bool depthFirst) {
    std::vector<MEvent*> found;
    return collectMatching(filter, found, depthFirst) ? found.front() : nullptr;
}

bool MEvent::insertIntoNode(MEvent* object, const char* description) {
    MDataNode* node = getNode();
    if (!node) return false;
    FSharedHolder<MInsertCommand> command(new MInsertCommand(object, node));
    command->perform(description, getRoot());
    return true;
}

void MEvent::holdNode(MDataNode*& held, MDataNode* newNode) {
    if (newNode) newNode->retain();
    if (held) {
        held->removeReferrer(this);
        held->release();
    }
    held = newNode;
    if (held) held->addReferrer(this);
}

void MEvent::convertTimeDomain(MContext* context, MMacroCommand* macro, const TTimeDomain& domain) {
    MDataNode* node = getNode();
    if (!node || MContext::sameDomain(node->getTimeDomain(), domain)) return;
    appendOwnSizeCommand(context, macro, domain);
    FSharedHolder<MContext> childContext(new MContext(context, this));
    FSharedHolder<MContext> converted(new MContext(*childContext));
    converted->setTimeDomain(domain);
    appendChildCommands(*childContext, *converted, macro, domain);
    if (nodeDomainCommandMaker) macro->append(nodeDomainCommandMaker(node, domain));
}

void MEvent::appendOwnSizeCommand(MContext* context, MMacroCommand* macro, const TTimeDomain& domain) {
    const double globalLength = context->getLength(this);
    const double globalOffset = context->getOffset(this);
    if (globalLength == 0.0 && globalOffset == 0.0) return;
    MDataNode* node = getNode();
    const TTimeDomain old = node->getTimeDomain();
    node->setTimeDomain(domain);
    const double length = context->toEventLength(this, globalLength);
    const double offset = context->toEventOffset(this, globalOffset);
    node->setTimeDomain(old);
    MDataNode* holder = getParent() ? static_cast<MDataNode*>(getParent()) : context->getNode();
    auto* command = new MSizeCommand(this, holder, getStart(), length, offset);
    command->setFlag(MSizeCommand::startApplies, false);
    command->setFlag(MSizeCommand::lengthApplies, globalLength != 0.0);
    command->setFlag(MSizeCommand::offsetApplies, globalOffset != 0.0);
    macro->append(command);
}

void MEvent::appendChildCommands(MContext& childContext, MContext& converted, MMacroCommand* macro,
                                 const TTimeDomain& domain) {
    FSharedHolder<MAccessor> accessor(createAccessor(MAccessor::writeMode));
    if (!accessor) return;
    for (accessor->first(); !accessor->isDone();) {
        MEvent* child = accessor->next();
        const double globalStart = childContext.getStart(child);
        const double newStart = converted.toLocal(globalStart);
        auto* command = new MSizeCommand(child, getNode(), newStart, child->getLength(), child->getOffset());
        command->setFlag(MSizeCommand::lengthApplies | MSizeCommand::offsetApplies, false);
        if (!child->getNode()) {
            const double globalLength = childContext.getLength(child);
            const double globalOffset = childContext.getOffset(child);
            const double oldStart = child->getStart();
            child->setStart(newStart);
            if (globalLength != 0.0) {
                command->setLengthValue(converted.toEventLength(child, globalLength));
                command->setFlag(MSizeCommand::lengthApplies, true);
            }
            if (globalOffset != 0.0) {
                command->setOffsetValue(converted.toEventOffset(child, globalOffset));
                command->setFlag(MSizeCommand::offsetApplies, true);
            }
            child->setStart(oldStart);
        }
        macro->append(command);
        if (child->getNode() && child->isPart()) child->convertTimeDomain(&childContext, macro, domain);
    }
}
