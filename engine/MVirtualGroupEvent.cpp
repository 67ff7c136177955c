#include "engine/MVirtualGroupEvent.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MVirtualGroup.h"

TARVEX_DEFINE_CLASS(MVirtualGroupEvent, MEvent, 0)

MVirtualGroupEvent::MVirtualGroupEvent() : MVirtualGroupEvent(nullptr) {
}

MVirtualGroupEvent::MVirtualGroupEvent(const char* name) : group(new MVirtualGroup(name ? name : "")) {
    group->addReferrer(this);
}

MVirtualGroupEvent::MVirtualGroupEvent(const MVirtualGroupEvent& other)
    : MEvent(other), parent(other.parent), group(other.group) {
    if (group) {
        group->retain();
        group->addReferrer(this);
    }
}

MVirtualGroupEvent::~MVirtualGroupEvent() {
    setNode(nullptr);
}

bool MVirtualGroupEvent::readFrom(FArchive* archive) {
    return group && group->readFrom(archive);
}

bool MVirtualGroupEvent::writeTo(FArchive* archive) const {
    return group && group->writeTo(archive);
}

void MVirtualGroupEvent::setSelected(bool on) {
    setFlag(selectedFlag, on);
    if (!group) return;
    for (int index = 0; MEvent* member = group->getEventAt(index); ++index) member->setSelected(on);
}

bool MVirtualGroupEvent::setNode(MDataNode* node) {
    if (node == group) return true;
    if (node && !node->isKindOf("MVirtualGroup")) return false;
    auto* newGroup = static_cast<MVirtualGroup*>(node);
    if (newGroup) {
        newGroup->retain();
        newGroup->addReferrer(this);
    }
    if (group) {
        group->removeReferrer(this);
        group->release();
    }
    group = newGroup;
    return true;
}

MDataNode* MVirtualGroupEvent::getNode() const {
    return group;
}

MAccessor* MVirtualGroupEvent::createAccessor(int mode) const {
    return group ? group->createAccessor(mode) : nullptr;
}
