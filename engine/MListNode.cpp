#include "engine/MListNode.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MEvent.h"
#include "engine/MListAccessor.h"
#include "engine/MRoot.h"
#include "engine/MTreeLockScope.h"

#include <cstdlib>
#include <ostream>

TARVEX_DEFINE_CLASS(MListNode, MDataNode, 0)

MListNode::MListNode(const MListNode& other) : MDataNode(other), highestPriority(other.highestPriority) {
    for (MEvent* event = other.events.firstEvent(); event; event = MEventList::following(event)) {
        auto* copy = static_cast<MEvent*>(event->clone());
        events.append(copy);
        copy->setParent(this);
    }
}

MListNode::MListNode(const MListNode& other, AttributesOnly) : MDataNode(other) {
}

MListNode::~MListNode() {
    for (MEvent* event = events.firstEvent(); event; event = MEventList::following(event)) event->setParent(nullptr);
    events.setOwnership(CmContainer::Ownership::owns);
    events.removeAll();
}

void MListNode::printOn(std::ostream& out) const {
    out << getClassName() << ": " << getNameText().getChars() << '\n';
    FSharedHolder<MAccessor> accessor(const_cast<MListNode*>(this)->createAccessor(MAccessor::readMode));
    for (accessor->first(); !accessor->isDone();) accessor->next()->printOn(out);
}

bool MListNode::readFrom(FArchive* archive) {
    if (!MDataNode::readFrom(archive) || !events.readFrom(archive)) return false;
    highestPriority = 0;
    for (MEvent* event = events.firstEvent(); event; event = MEventList::following(event)) {
        event->setParent(this);
        highestPriority = std::max(highestPriority, std::abs(event->getPriority()));
    }
    return archive->getError() == 0;
}

bool MListNode::writeTo(FArchive* archive) const {
    return MDataNode::writeTo(archive) && events.writeTo(archive);
}

MEvent* MListNode::getEventAt(int index) const {
    MTreeLockScope scope(getRoot(), false);
    return static_cast<MEvent*>(events.at(index));
}

MAccessor* MListNode::createAccessor(int mode) {
    return new MListAccessor(this, mode);
}

void MListNode::adoptInserted(MEvent* event) {
    event->setParent(this);
    if (MRoot* root = getRoot()) event->setRoot(root);
    highestPriority = std::max(highestPriority, event->getPriority());
}

bool MListNode::insertEvent(MEvent* event) {
    MTreeLockScope scope(getRoot(), true);
    const bool added = events.addEvent(event);
    adoptInserted(event);
    setChangeFlag(contentsChanged, true);
    return added;
}

bool MListNode::removeEvent(MEvent* event) {
    MTreeLockScope scope(getRoot(), true);
    if (event->getParent() != this) return false;
    events.remove(event);
    event->setParent(nullptr);
    setChangeFlag(contentsChanged, true);
    return true;
}

bool MListNode::onActivate() {
    FSharedHolder<MAccessor> accessor(createAccessor(MAccessor::readMode));
    for (accessor->first(); !accessor->isDone();) accessor->next()->activate();
    return true;
}

bool MListNode::onDeactivate() {
    FSharedHolder<MAccessor> accessor(createAccessor(MAccessor::readMode));
    for (accessor->first(); !accessor->isDone();) accessor->next()->deactivate();
    return true;
}

void MListNode::notifyRangeChange() {
    if (isModified()) deferChanged(1);
}
