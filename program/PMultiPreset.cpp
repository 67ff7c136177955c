#include "program/PMultiPreset.h"

#include "collect/CmIterator.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "program/PPresetPointer.h"
#include "program/PPresetPointerList.h"

#include <cstdint>

TARVEX_DEFINE_CLASS(PMultiPreset, FShared, 0)

namespace {

// Each member takes at least a 32-bit reference in the stored form.
constexpr std::int64_t smallestStoredMember { 4 };

}  // namespace

PMultiPreset::PMultiPreset() {
    items.setOwnership(CmContainer::Ownership::owns);
}

PMultiPreset::PMultiPreset(const PMultiPreset& other) : FShared(other), direct(true) {
    items.setOwnership(CmContainer::Ownership::owns);
    for (int index = 0; index < other.getCount(); ++index) {
        const FShared* member = other.getPreset(index);
        CmObject* copy = member ? member->clone() : nullptr;
        if (copy) items.add(copy);
    }
}

PMultiPreset::~PMultiPreset() {
    changedMembers.removeAll();
    items.removeAll();
}

FShared* PMultiPreset::getPreset(int index) const {
    if (index < 0 || index >= items.getCount()) return nullptr;
    CmObject* item = items.at(index);
    return direct ? static_cast<FShared*>(item) : static_cast<PPresetPointer*>(item)->getPreset();
}

void PMultiPreset::addPreset(FShared* object) {
    if (!object) return;
    items.add(new PPresetPointer(object, this));
    object->release();
}

void PMultiPreset::setPreset(int index, FShared* object) {
    if (index < 0 || index >= items.getCount() || !object) {
        if (object) object->release();
        return;
    }
    if (direct) {
        items.removeAtIndex(index);
        items.insertAt(index, object);
    } else {
        static_cast<PPresetPointer*>(items.at(index))->replacePreset(object, nullptr);
        object->release();
    }
    changed(membersChanged);
}

void PMultiPreset::update(CmObject* sender, FChangeMessage) {
    if (sender && !changedMembers.includes(sender)) changedMembers.add(sender);
    deferChanged(membersChanged);
}

bool PMultiPreset::getChanged(CmLinkedList& list) const {
    if (changedMembers.isEmpty()) return false;
    for (auto walk = changedMembers.createIterator(); !walk->isDone(); walk->next()) list.add(walk->current());
    return true;
}

void PMultiPreset::replaceWith(FShared* other, CmObject* exclude) {
    const auto* source = dynamic_cast<const PMultiPreset*>(other);
    if (direct || !source || source->getCount() != getCount()) return;
    for (int index = 0; index < getCount(); ++index)
        static_cast<PPresetPointer*>(items.at(index))->replacePreset(source->getPreset(index), this);
    PPresetPointerList::get().tellOwners(this, PPresetPointer::presetReplaced, exclude);
}

bool PMultiPreset::isEqual(const CmObject* other) const {
    const auto* multi = dynamic_cast<const PMultiPreset*>(other);
    if (!multi || !other->isClass(getClassName()) || multi->getCount() != getCount()) return false;
    for (int index = 0; index < getCount(); ++index) {
        const FShared* mine = getPreset(index);
        const FShared* theirs = multi->getPreset(index);
        if (mine != theirs && (!mine || !theirs || !mine->isEqual(theirs))) return false;
    }
    return true;
}

bool PMultiPreset::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    if (!stream->writeInt16(direct ? 1 : 0) || !stream->writeInt32(getCount())) return false;
    for (int index = 0; index < getCount(); ++index)
        if (!archive->writeSharedObject(getPreset(index))) return false;
    return true;
}

bool PMultiPreset::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::int16_t storedDirect = 0;
    std::int32_t count = 0;
    if (!stream->readInt16(storedDirect) || !stream->readInt32(count) || count < 0 ||
        count > stream->remaining() / smallestStoredMember)
        return false;
    items.removeAll();
    direct = storedDirect != 0;
    for (std::int32_t index = 0; index < count; ++index) {
        auto* member = static_cast<FShared*>(archive->readSharedObject("FShared"));
        if (!member) return false;
        if (direct)
            items.add(member);
        else
            addPreset(member);
    }
    return true;
}
