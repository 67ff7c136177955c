#include "devices/PStudioSetup.h"

#include "collect/CmString.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(PStudioSetup, CmObject, 0)

PStudioSetup::PStudioSetup() {
    typeNames.setOwnership(CmContainer::Ownership::owns);
}

bool PStudioSetup::readFrom(FArchive* archive) {
    typeNames.removeAll();
    return typeNames.readFrom(archive);
}

bool PStudioSetup::writeTo(FArchive* archive) const {
    return typeNames.writeTo(archive);
}

void PStudioSetup::addTypeName(const char* name) {
    typeNames.append(new CmString(name));
}

const char* PStudioSetup::getTypeName(int index) const {
    CmObject* entry = typeNames.at(index);
    return entry && entry->isKindOf("CmString") ? static_cast<CmString*>(entry)->getChars() : nullptr;
}
