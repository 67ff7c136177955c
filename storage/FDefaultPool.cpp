#include "storage/FDefaultPool.h"

#include "collect/CmIterator.h"
#include "collect/FClass.h"
#include "collect/FGlobalInstance.h"
#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "platform/registry/RegistryBatch.h"
#include "platform/registry/RegistryStore.h"
#include "storage/FAutoSaver.h"
#include "storage/FBufferedStream.h"
#include "storage/FDefaults.h"
#include "storage/FFileStream.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "storage/FRegistry.h"
#include "storage/FSpecialFolders.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(FDefaultPool, FShared, 0)

namespace {

// The pool is made while the program loads.
[[maybe_unused]] const FDefaultPool* const poolAtLoad = FDefaultPool::getGlobal();

}  // namespace

FDefaultPool::FDefaultPool() {
    sections.setOwnership(CmContainer::Ownership::owns);
    autoSavers.setOwnership(CmContainer::Ownership::owns);
}

FDefaultPool::~FDefaultPool() {
    clear();
}

FDefaultPool* FDefaultPool::getGlobal() {
    return FGlobalInstance<FDefaultPool>::get();
}

CmText FDefaultPool::storeKeyPath() const {
    CmText path(vendorKey);
    if (!applicationName.isEmpty()) path.appendCopy(applicationName).append("\\");
    return path.appendCopy(storeName);
}

bool FDefaultPool::open(const char* newStoreName, const char* newApplicationName, std::int16_t newVersion) {
    restored = false;
    reset = false;
    basePath = CmText();
    version = newVersion;
    storeName = newStoreName;
    applicationName = newApplicationName;

    const CmText keyPath = storeKeyPath();
    std::int32_t stored = 0;
    const bool found = readRegistryInt(HKEY_CURRENT_USER, FRegistryAddress(keyPath.getChars(), nullptr), stored);
    if (found && stored <= version) {
        basePath = keyPath + "\\";
        return true;
    }
    reset = true;
    if (found) {
        // A newer program's settings stay for it to find again.
        const CmText backup = keyPath + backupVersionSeparator + formatRegistryInt(stored);
        moveRegistryKey(HKEY_CURRENT_USER, keyPath.getChars(), backup.getChars());
    } else {
        deleteRegistryKey(HKEY_CURRENT_USER, keyPath.getChars());
    }
    return false;
}

FDefaults* FDefaultPool::findSection(const char* name) const {
    for (auto walk = sections.createIterator(); !walk->isDone(); walk->next()) {
        auto* section = static_cast<FDefaults*>(walk->current());
        if (section->getName().compareChars(name) == 0) return section;
    }
    return nullptr;
}

FDefaults* FDefaultPool::getSection(const char* name, std::int32_t sectionVersion) {
    if (name == nullptr || name[0] == '\0') return nullptr;
    if (FDefaults* existing = findSection(name)) {
        if (existing->getVersion() == sectionVersion) return existing;
        sections.remove(existing);
    }
    auto* section = new FDefaults(name, sectionVersion);
    section->checkVersion(basePath);
    sections.append(section);
    return section;
}

bool FDefaultPool::setObject(const char* section, const char* key, CmObject* object) {
    FDefaults* found = getSection(section, 0);
    return found != nullptr && found->setObject(key, object);
}

CmObject* FDefaultPool::getObject(const char* section, const char* key, const char* className) {
    FDefaults* found = getSection(section, 0);
    return found != nullptr ? found->getObject(key, className) : nullptr;
}

bool FDefaultPool::setInt(const char* section, const char* key, std::int32_t value) {
    FDefaults* found = getSection(section, 0);
    return found != nullptr && found->setInt(key, value);
}

bool FDefaultPool::readInt(const char* section, const char* key, std::int32_t& value) {
    FDefaults* found = getSection(section, 0);
    return found != nullptr && found->readInt(key, value);
}

bool FDefaultPool::setDouble(const char* section, const char* key, double value) {
    FDefaults* found = getSection(section, 0);
    return found != nullptr && found->setDouble(key, value);
}

bool FDefaultPool::readDouble(const char* section, const char* key, double& value) {
    FDefaults* found = getSection(section, 0);
    return found != nullptr && found->readDouble(key, value);
}

bool FDefaultPool::setString(const char* section, const char* key, const char* text) {
    FDefaults* found = getSection(section, 0);
    return found != nullptr && found->setString(key, text);
}

const char* FDefaultPool::getString(const char* section, const char* key) {
    FDefaults* found = getSection(section, 0);
    return found != nullptr ? found->getString(key) : nullptr;
}

const char* FDefaultPool::findString(const char* section, const char* key) const {
    FDefaults* found = findSection(section);
    return found != nullptr ? found->getString(key) : nullptr;
}

void FDefaultPool::runCallbacks(const std::vector<Callback>& callbacks) const {
    // A callback may add another; that one runs too.
    for (std::size_t i = 0; i < callbacks.size(); ++i) callbacks[i]();
}

bool FDefaultPool::saveAll() {
    if (!restored || storeName.isEmpty()) return false;
    runCallbacks(saveCallbacks);
    const CmText keyPath = storeKeyPath();
    RegistryBatch batch(RegistryStore::global(), HKEY_CURRENT_USER);
    if (!writeRegistryInt(HKEY_CURRENT_USER, FRegistryAddress(keyPath.getChars(), nullptr), version)) return false;
    const CmText sectionBase = keyPath + "\\";
    for (auto walk = sections.createIterator(); !walk->isDone(); walk->next()) {
        static_cast<FDefaults*>(walk->current())->save(sectionBase);
    }
    writeAutoSavers();
    return batch.finish();
}

bool FDefaultPool::addAutoSaver(CmObject* object, std::int32_t index, bool toFile, const char* name) {
    if (object == nullptr) return false;
    return autoSavers.append(new FAutoSaver(object, index, toFile, name != nullptr ? name : object->getClassName()));
}

bool FDefaultPool::removeAutoSaver(const CmObject* object) {
    for (auto walk = autoSavers.createIterator(); !walk->isDone(); walk->next()) {
        if (static_cast<const FAutoSaver*>(walk->current())->getObject() == object)
            return autoSavers.removeAt(walk.get());
    }
    return false;
}

CmText FDefaultPool::autoSaversKeyPath() const {
    return storeKeyPath() + "\\" + autoSaversKey;
}

bool FDefaultPool::restoreFromRegistry(const FAutoSaver* saver) const {
    const CmText key = autoSaversKeyPath();
    const FRegistryAddress address(key, saver->getStorageName());
    std::vector<char> bytes;
    if (!readRegistryBinaryBytes(HKEY_CURRENT_USER, address, bytes)) return false;
    FMemoryStream stream(bytes.data(), static_cast<int>(bytes.size()));
    FStreamArchive archive(&stream, false);
    saver->getObject()->readFrom(&archive);
    return true;
}

void FDefaultPool::restoreAutoSaver(const FAutoSaver* saver) const {
    if (saver->isToFile()) {
        if (!restoreFromFile(saver)) restoreFromRegistry(saver);
    } else if (!restoreFromRegistry(saver)) {
        restoreFromFile(saver);
    }
}

bool FDefaultPool::restoreAutoSavers() {
    if (!reset) {
        for (auto walk = autoSavers.createIterator(); !walk->isDone(); walk->next()) {
            restoreAutoSaver(static_cast<const FAutoSaver*>(walk->current()));
        }
    }
    runCallbacks(restoreCallbacks);
    restored = true;
    return true;
}

void FDefaultPool::writeAutoSavers() const {
    const CmText key = autoSaversKeyPath();
    deleteRegistryKey(HKEY_CURRENT_USER, key.getChars());
    for (auto walk = autoSavers.createIterator(); !walk->isDone(); walk->next()) {
        const auto* saver = static_cast<const FAutoSaver*>(walk->current());
        FMemoryStream stream;
        {
            FStreamArchive archive(&stream, true);
            saver->getObject()->writeTo(&archive);
        }
        if (saver->isToFile()) {
            writeAutoSaverFile(saver, stream.getData(), stream.getLength());
            continue;
        }
        const FRegistryAddress address(key, saver->getStorageName());
        if (writeRegistryBinary(HKEY_CURRENT_USER, address, stream.getData(), stream.getLength()) <
            stream.getLength()) {
            writeAutoSaverFile(saver, stream.getData(), stream.getLength());
        }
    }
}

void FDefaultPool::clear() {
    sections.removeAll();
    autoSavers.removeAll();
}

FNPath FDefaultPool::autoSaverFile(const FAutoSaver* saver) {
    const CmText name = saver->getStorageName() + autoSaverFileExtension;
    return FNPath(name.getChars(), FSpecialFolders::applicationFolder, FNPath::fileKind, nullptr, false);
}

bool FDefaultPool::restoreFromFile(const FAutoSaver* saver) const {
    FFileSystem* fileSystem = FFileSystem::getCurrent();
    FNPath path = autoSaverFile(saver);
    FFileStream* file = fileSystem != nullptr ? fileSystem->openFile(&path, FFileStream::readAccess) : nullptr;
    if (file == nullptr) return false;
    bool whole = false;
    {
        FBufferedStream buffered(file, FBufferedStream::readBlockSize, false);
        FStream* stream = buffered.isValid() ? static_cast<FStream*>(&buffered) : file;
        FStreamArchive archive(stream, false);
        whole = saver->getObject()->readFrom(&archive) && archive.getError() == 0;
    }
    fileSystem->closeFile(file);
    if (!whole) moveAside(fileSystem, saver);
    return true;
}

// The save at exit replaces the file: what could not be read is kept beside it for a look.
void FDefaultPool::moveAside(FFileSystem* fileSystem, const FAutoSaver* saver) {
    FNPath path = autoSaverFile(saver);
    const CmText asideName = saver->getStorageName() + autoSaverFileExtension + damagedFileSuffix;
    FNPath aside(asideName.getChars(), FSpecialFolders::applicationFolder, FNPath::fileKind, nullptr, false);
    if (fileSystem->exists(&aside)) fileSystem->deleteFile(&aside);
    fileSystem->rename(&path, asideName.getChars());
}

bool FDefaultPool::writeAutoSaverFile(const FAutoSaver* saver, const void* bytes, int size) const {
    auto* fileSystem = dynamic_cast<FNFileSystem*>(FFileSystem::getCurrent());
    if (fileSystem == nullptr) return false;
    FNPath path = autoSaverFile(saver);
    FFileStream* file = fileSystem->createReplacement(&path);
    if (file == nullptr) return false;
    if (!file->writeBytes(bytes, size)) {
        fileSystem->discardReplacement(file);
        return false;
    }
    return fileSystem->commitReplacement(file, &path);
}
