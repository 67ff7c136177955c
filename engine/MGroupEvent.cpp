#include "engine/MGroupEvent.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MListNode.h"
#include "engine/MVirtualGroupEvent.h"

TARVEX_DEFINE_CLASS(MGroupEvent, MPartEvent, 0)

namespace {

void refreshEditContextsOf(const MEvent* event) {
    std::vector<MEditContext*> contexts;
    if (!MEditContext::findEditContextsOf(event, contexts)) return;
    for (MEditContext* context : contexts) context->refresh();
}

// The leading track events of the event's node; with recursive, each track's own first.
void collectTracksBelow(const MEvent* event, std::vector<MEvent*>& target, bool recursive) {
    FSharedHolder<MAccessor> accessor(event->createAccessor(MAccessor::readMode));
    if (!accessor) return;
    for (accessor->first(); !accessor->isDone();) {
        MEvent* child = accessor->next();
        if (!child->isTrack()) return;
        target.push_back(child);
        if (recursive) collectTracksBelow(child, target, true);
    }
}

}  // namespace

MGroupEvent::MGroupEvent(const MGroupEvent& other) : MPartEvent(other), soloCount(other.soloCount) {
}

MGroupEvent::~MGroupEvent() {
    virtualGroups.setOwnership(CmContainer::Ownership::owns);
    virtualGroups.removeAll();
}

void MGroupEvent::setLength(double length) {
    MPartEvent::setLength(length);
    refreshEditContextsOf(this);
    std::vector<MEvent*> tracks;
    collectTracks(tracks, true);
    for (MEvent* track : tracks) {
        track->setLength(length);
        refreshEditContextsOf(track);
    }
}

bool MGroupEvent::readFrom(FArchive* archive) {
    if (!MEvent::readFrom(archive)) return false;
    countSoloedChildren();
    if (!virtualGroups.readFrom(archive)) return false;
    virtualGroups.setOwnership(CmContainer::Ownership::none);
    return true;
}

bool MGroupEvent::writeTo(FArchive* archive) const {
    return MEvent::writeTo(archive) && virtualGroups.writeTo(archive);
}

void MGroupEvent::countSoloedChildren() {
    soloCount = 0;
    FSharedHolder<MAccessor> accessor(createAccessor(MAccessor::unlockedMode));
    if (!accessor) return;
    for (accessor->first(); !accessor->isDone();)
        if (accessor->next()->isSoloed()) ++soloCount;
}

MEvent* MGroupEvent::createVirtualGroup(const char* name) {
    auto* group = new MVirtualGroupEvent(name);
    virtualGroups.append(group);
    return group;
}

bool MGroupEvent::addVirtualGroup(MEvent* group) {
    for (auto* link = virtualGroups.getFirst(); link; link = link->getNext())
        if (link == group) return false;
    markGroupMembers(group, true);
    return virtualGroups.append(group);
}

bool MGroupEvent::removeVirtualGroup(MEvent* group) {
    bool found = false;
    for (auto* link = virtualGroups.getFirst(); link && !found; link = link->getNext()) found = link == group;
    if (!found || !virtualGroups.remove(group)) return false;
    markGroupMembers(group, false);
    return true;
}

void MGroupEvent::markGroupMembers(MEvent* group, bool on) {
    FSharedHolder<MAccessor> accessor(group->createAccessor(MAccessor::readMode));
    if (!accessor) return;
    for (accessor->first(); !accessor->isDone();) accessor->next()->setFlag(inVirtualGroupFlag, on);
}

MEvent* MGroupEvent::findVirtualGroupOf(const MEvent* event) const {
    for (auto* link = virtualGroups.getFirst(); link; link = link->getNext()) {
        auto* group = static_cast<MEvent*>(link);
        FSharedHolder<MAccessor> accessor(group->createAccessor(MAccessor::readMode));
        if (accessor && accessor->contains(event)) return group;
    }
    return nullptr;
}

MEvent* MGroupEvent::findVirtualGroupNamed(const char* name) const {
    if (!name || !*name) return nullptr;
    for (auto* link = virtualGroups.getFirst(); link; link = link->getNext()) {
        auto* group = static_cast<MEvent*>(link);
        if (group->getNode() && group->getNode()->getNameText() == name) return group;
    }
    return nullptr;
}

void MGroupEvent::collectTracks(std::vector<MEvent*>& target, bool recursive) const {
    collectTracksBelow(this, target, recursive);
}
