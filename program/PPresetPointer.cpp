#include "program/PPresetPointer.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FShared.h"
#include "program/PMultiPreset.h"
#include "program/PPresetPointerList.h"

TARVEX_DEFINE_CLASS(PPresetPointer, CmObject, 0)

PPresetPointer::PPresetPointer(FShared* preset, CmObject* owner) : owner(owner) {
    setPreset(preset);
}

PPresetPointer::PPresetPointer(const PPresetPointer& other) : CmObject(other), owner(other.owner) {
    setPreset(other.preset);
}

PPresetPointer::~PPresetPointer() {
    setPreset(nullptr);
}

void PPresetPointer::assign(FShared* newPreset, CmObject* newOwner) {
    owner = newOwner;
    setPreset(newPreset);
}

void PPresetPointer::setPreset(FShared* newPreset) {
    if (newPreset == preset) return;
    PPresetPointerList::get().changeReference(this, newPreset);
}

void PPresetPointer::replacePreset(FShared* newObject, CmObject* exclude) {
    if (!preset) return;
    if (auto* multi = dynamic_cast<PMultiPreset*>(preset)) {
        multi->replaceWith(newObject, exclude);
        return;
    }
    PPresetPointerList::get().replaceEverywhere(preset, newObject, exclude);
}

bool PPresetPointer::readPreset(FArchive* archive, const char* className) {
    CmObject* read = archive->readSharedObject(className);
    auto* shared = dynamic_cast<FShared*>(read);
    if (shared || !read) setPreset(shared);
    if (read) FArchive::discardRead(read);
    return archive->getError() == 0;
}

bool PPresetPointer::writePreset(FArchive* archive) const {
    archive->writeSharedObject(preset);
    return archive->getError() == 0;
}
