#include "collect/FArchive.h"

#include "collect/CmAssociation.h"
#include "collect/CmContainer.h"

#include <vector>

namespace {

// What an object holds of a read: an association's key and value, the
// references a container kept.
void handOverHeld(CmObject* object, std::vector<CmObject*>& pending) {
    if (auto* association = dynamic_cast<CmAssociation*>(object)) {
        pending.push_back(association->getKey());
        pending.push_back(association->getValue());
        association->setKey(nullptr);
        association->setValue(nullptr);
    } else if (auto* container = dynamic_cast<CmContainer*>(object)) {
        container->handOverReadReferences(
            [](CmObject* reference, void* list) { static_cast<std::vector<CmObject*>*>(list)->push_back(reference); },
            &pending);
    }
}

}  // namespace

// A list instead of recursion: a chain of objects read one inside the other
// may be as long as the archive.
void FArchive::discardRead(CmObject* object) {
    std::vector<CmObject*> pending { object };
    while (!pending.empty()) {
        CmObject* next = pending.back();
        pending.pop_back();
        if (next == nullptr) continue;
        // Another holder keeps it, with what it holds.
        if (next->getRefCount() == 1) handOverHeld(next, pending);
        next->release();
    }
}
