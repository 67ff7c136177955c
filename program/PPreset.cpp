#include "program/PPreset.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FShared.h"
#include "collect/FStream.h"

TARVEX_DEFINE_CLASS(PPreset, CmObject, 0)

PPreset::PPreset(FShared* data, const char* name) : name(name ? name : ""), data(data), flags(userPreset) {
}

PPreset::PPreset(const PPreset& other) : CmObject(other), name(other.name), flags(other.flags) {
    if (FShared* shared = other.getData()) {
        shared->retain();
        data.reset(shared);
    }
}

PPreset::~PPreset() = default;

bool PPreset::rename(const char* text) {
    if (!isUserPreset()) return false;
    name = text ? text : "";
    flags |= renamed;
    return true;
}

bool PPreset::writeTo(FArchive* archive) const {
    return archive->writeText(name) && archive->writeSharedObject(data.get()) &&
           archive->getStream()->writeUInt32(flags);
}

bool PPreset::readFrom(FArchive* archive) {
    if (!archive->readText(name)) return false;
    // The archive checks the class before it makes anything.
    CmObject* read = archive->readSharedObject(FShared::classRecord()->getName());
    if (!read) return false;
    data.reset(static_cast<FShared*>(read));
    return archive->getStream()->readUInt32(flags);
}
