#include "storage/FRegistryBackup.h"

#include "collect/FClass.h"
#include "storage/FNPath.h"
#include "storage/FRegistry.h"
#include "storage/FSpecialFolders.h"

TARVEX_DEFINE_CLASS(FRegistryBackup, FShared, 0)

FRegistryBackup::FRegistryBackup(const char* name) : storeName(name) {
    if (storeName.isEmpty()) storeName = CmText(FSpecialFolders::getApplicationName()) + defaultSuffix;
}

FNPath* FRegistryBackup::backupPathFor(const FNPath* path) const {
    if (path->isFolder()) return new FNPath(storeName.getChars(), path, FNPath::fileKind);
    CmText key;
    CmText valueName;
    bool named = false;
    splitRegistryPath(path, key, valueName, named);
    const FNPath keyPath(key.getChars(), FNPath::folderKind);
    return new FNPath((storeName + "." + valueName).getChars(), &keyPath, FNPath::fileKind);
}

bool FRegistryBackup::setWithBackup(int root, const FNPath* path, const char* text) const {
    FNPath* backup = backupPathFor(path);
    CmText current;
    const bool existed = readRegistryString(root, path, current);
    bool result = true;
    if (!existed || current.compareChars(text != nullptr ? text : "") != 0) {
        writeRegistryString(root, backup, existed ? current.getChars() : missingValueText);
        result = writeRegistryString(root, path, text);
    }
    backup->release();
    return result;
}

bool FRegistryBackup::restore(int root, const FNPath* path) const {
    FNPath* backup = backupPathFor(path);
    CmText kept;
    bool result = readRegistryString(root, backup, kept);
    if (result) {
        if (kept == missingValueText) {
            deleteRegistryValue(root, path);
        } else {
            result = writeRegistryString(root, path, kept.getChars());
        }
    }
    if (result) deleteRegistryValue(root, backup);
    backup->release();
    return result;
}
