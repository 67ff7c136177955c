#include "engine/MVirtualGroup.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "engine/MEvent.h"
#include "engine/MVNodeAccessor.h"

TARVEX_DEFINE_CLASS(MVirtualGroup, MDataNode, 0)

MVirtualGroup::MVirtualGroup() {
    members.setOwnership(CmContainer::Ownership::shares);
}

MVirtualGroup::MVirtualGroup(const char* name) : MDataNode(name) {
    members.setOwnership(CmContainer::Ownership::shares);
}

MVirtualGroup::MVirtualGroup(const MVirtualGroup& other) : MDataNode(other), members(other.members) {
}

bool MVirtualGroup::readFrom(FArchive* archive) {
    if (!MDataNode::readFrom(archive) || !members.readFrom(archive)) return false;
    members.setOwnership(CmContainer::Ownership::shares);
    for (int index = 0; index < members.getCount(); ++index)
        static_cast<MEvent*>(members.at(index))->setFlag(MEvent::inVirtualGroupFlag, true);
    return archive->getError() == 0;
}

bool MVirtualGroup::writeTo(FArchive* archive) const {
    return MDataNode::writeTo(archive) && members.writeTo(archive);
}

MEvent* MVirtualGroup::getEventAt(int index) const {
    return index >= 0 && index < members.getCount() ? static_cast<MEvent*>(members.at(index)) : nullptr;
}

MAccessor* MVirtualGroup::createAccessor(int mode) {
    return new MVNodeAccessor(this, mode);
}

int MVirtualGroup::indexOfMember(const MEvent* event) const {
    for (int index = 0; index < members.getCount(); ++index)
        if (members.at(index) == event) return index;
    return -1;
}

bool MVirtualGroup::insertEvent(MEvent* event) {
    if (!event || event->hasFlag(MEvent::inVirtualGroupFlag)) return false;
    event->setFlag(MEvent::inVirtualGroupFlag, true);
    return members.add(event);
}

bool MVirtualGroup::removeEvent(MEvent* event) {
    const int index = indexOfMember(event);
    if (index < 0) return false;
    event->setFlag(MEvent::inVirtualGroupFlag, false);
    return members.removeAtIndex(index);
}
