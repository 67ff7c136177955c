#include "program/PPresetPointerList.h"

#include "collect/CmIterator.h"
#include "collect/FClass.h"
#include "collect/FShared.h"
#include "collect/FSharedHolder.h"
#include "program/PPresetPointer.h"

TARVEX_DEFINE_CLASS(PPresetPointerList, CmLinkedList, 0)

PPresetPointerList::~PPresetPointerList() = default;

// Pointers live in static objects too; the list must outlive every one of them.
PPresetPointerList& PPresetPointerList::get() {
    static auto* list = new PPresetPointerList;
    return *list;
}

bool PPresetPointerList::isReferred(const FShared* object, const PPresetPointer* except) const {
    for (auto walk = createIterator(); !walk->isDone(); walk->next()) {
        const auto* pointer = static_cast<const PPresetPointer*>(walk->current());
        if (pointer != except && pointer->preset == object) return true;
    }
    return false;
}

std::vector<PPresetPointer*> PPresetPointerList::pointersTo(const FShared* object) const {
    std::vector<PPresetPointer*> found;
    for (auto walk = createIterator(); !walk->isDone(); walk->next()) {
        auto* pointer = static_cast<PPresetPointer*>(walk->current());
        if (pointer->preset == object) found.push_back(pointer);
    }
    return found;
}

void PPresetPointerList::changeReference(PPresetPointer* pointer, FShared* replacement) {
    FShared* old = pointer->preset;
    if (replacement) {
        replacement->retain();
        if (!isReferred(replacement)) replacement->addDependent(this);
        if (!old) add(pointer);
    } else {
        removeObject(pointer);
    }
    pointer->preset = replacement;
    if (old) {
        if (!isReferred(old)) old->removeDependent(this);
        old->release();
    }
}

void PPresetPointerList::update(CmObject* sender, FChangeMessage message) {
    auto* object = dynamic_cast<FShared*>(sender);
    if (object) tellOwners(object, message, nullptr);
}

void PPresetPointerList::tellOwners(FShared* object, FChangeMessage message, const CmObject* exclude) {
    tellWalked(pointersTo(object), object, message, exclude);
}

void PPresetPointerList::tellWalked(const std::vector<PPresetPointer*>& walked, FShared* object, FChangeMessage message,
                                    const CmObject* exclude) {
    for (PPresetPointer* pointer : walked) {
        // A pointer an earlier owner dropped is no entry any more (and may be gone).
        if (!includes(pointer) || pointer->preset != object) continue;
        if (CmObject* owner = pointer->owner; owner && owner != exclude) owner->update(object, message);
    }
}

void PPresetPointerList::replaceEverywhere(FShared* old, FShared* replacement, CmObject* exclude) {
    if (!old || old == replacement) return;
    // The old object may live only through the pointers about to let it go.
    old->retain();
    FSharedHolder<FShared> keepOld(old);
    old->removeDependent(this);
    const bool replacementKnown = replacement && isReferred(replacement);
    const std::vector<PPresetPointer*> walked = pointersTo(old);
    for (PPresetPointer* pointer : walked) {
        if (replacement) replacement->retain();
        pointer->preset = replacement;
        if (!replacement) removeObject(pointer);
        old->release();
    }
    if (replacement && !replacementKnown && !walked.empty()) replacement->addDependent(this);
    if (!replacement) return;
    // Owners may drop their pointers while they are told; the dependency follows what is left.
    tellWalked(walked, replacement, PPresetPointer::presetReplaced, exclude);
    if (!isReferred(replacement)) replacement->removeDependent(this);
}
