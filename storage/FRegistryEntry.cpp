#include "storage/FRegistryEntry.h"

#include "collect/FClass.h"
#include "storage/FNPath.h"
#include "storage/FRegistry.h"
#include "storage/FRegistryBackup.h"

TARVEX_DEFINE_CLASS(FRegistryEntry, CmObject, 0)

FRegistryEntry::FRegistryEntry(const FRegistryEntry& other)
    : CmObject(other), root(other.root), path(other.path), text(other.text) {
    if (path != nullptr) path->retain();
}

FRegistryEntry::~FRegistryEntry() {
    if (path != nullptr) path->release();
}

CmObject* FRegistryEntry::clone() const {
    return new FRegistryEntry(*this);
}

bool FRegistryEntry::isValid() const {
    CmText stored;
    return path != nullptr && readRegistryString(root, path, stored) && stored.compare(text) == 0;
}

bool FRegistryEntry::apply(const FRegistryBackup* backup) {
    if (path == nullptr) return false;
    if (backup != nullptr) return backup->setWithBackup(root, path, text.getChars());
    return writeRegistryString(root, path, text.getChars());
}

bool FRegistryEntry::revert(const FRegistryBackup* backup) {
    return backup != nullptr && path != nullptr && backup->restore(root, path);
}
