#include "storage/FDefaults.h"

#include "collect/CmIterator.h"
#include "collect/CmString.h"
#include "collect/FClass.h"
#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "storage/FDefaultEntry.h"
#include "storage/FDefaultPool.h"
#include "storage/FRegistry.h"

#include <vector>

TARVEX_DEFINE_CLASS(FDefaults, FShared, 0)

FDefaults::FDefaults() {
    entries.setOwnership(CmContainer::Ownership::owns);
}

FDefaults::FDefaults(const char* name, std::int32_t version) : name(name), version(version) {
    entries.setOwnership(CmContainer::Ownership::owns);
}

FDefaults::~FDefaults() {
    removeDependent(nullptr);
}

CmText FDefaults::keyPath() const {
    const FDefaultPool* pool = FDefaultPool::getGlobal();
    if (pool == nullptr || pool->getBasePath().isEmpty()) return {};
    return pool->getBasePath() + name;
}

FDefaultEntry* FDefaults::findEntry(const char* key) const {
    for (auto walk = entries.createIterator(); !walk->isDone(); walk->next()) {
        auto* entry = static_cast<FDefaultEntry*>(walk->current());
        if (entry->getKey().compareChars(key) == 0) return entry;
    }
    return nullptr;
}

FDefaultEntry* FDefaults::addEntry(const char* key) {
    auto* entry = new FDefaultEntry(key);
    entries.append(entry);
    return entry;
}

FDefaultEntry* FDefaults::entryFor(const char* key) {
    FDefaultEntry* entry = findEntry(key);
    return entry != nullptr ? entry : addEntry(key);
}

bool FDefaults::setInt(const char* key, std::int32_t value) {
    entryFor(key)->setInt(value);
    changed(changeMessage);
    return true;
}

bool FDefaults::readInt(const char* key, std::int32_t& value) {
    if (const FDefaultEntry* entry = findEntry(key)) {
        value = entry->getInt();
        return true;
    }
    const CmText section = keyPath();
    std::int32_t read = 0;
    if (section.isEmpty() || !readRegistryInt(HKEY_CURRENT_USER, FRegistryAddress(section.getChars(), key), read)) {
        return false;
    }
    addEntry(key)->setInt(read);
    value = read;
    return true;
}

std::int32_t FDefaults::getInt(const char* key) {
    std::int32_t value = 0;
    readInt(key, value);
    return value;
}

bool FDefaults::initInt(const char* key, std::int32_t defaultValue) {
    std::int32_t stored = 0;
    if (readInt(key, stored)) return false;
    return setInt(key, defaultValue);
}

bool FDefaults::setDouble(const char* key, double value) {
    entryFor(key)->setDouble(value);
    changed(changeMessage);
    return true;
}

bool FDefaults::readDouble(const char* key, double& value) {
    if (const FDefaultEntry* entry = findEntry(key)) {
        value = entry->getDouble();
        return true;
    }
    const CmText section = keyPath();
    double read = 0.0;
    if (section.isEmpty() || !readRegistryDouble(HKEY_CURRENT_USER, FRegistryAddress(section.getChars(), key), read)) {
        return false;
    }
    addEntry(key)->setDouble(read);
    value = read;
    return true;
}

double FDefaults::getDouble(const char* key) {
    double value = 0.0;
    readDouble(key, value);
    return value;
}

bool FDefaults::initDouble(const char* key, double defaultValue) {
    double stored = 0.0;
    if (readDouble(key, stored)) return false;
    return setDouble(key, defaultValue);
}

bool FDefaults::setString(const char* key, const char* text) {
    entryFor(key)->setString(text);
    changed(changeMessage);
    return true;
}

const char* FDefaults::getString(const char* key) {
    if (const FDefaultEntry* entry = findEntry(key)) {
        if (entry->getKind() != FDefaultEntry::kindString) return nullptr;
        const CmString* string = entry->getString();
        return string != nullptr ? string->getChars() : "";
    }
    const CmText section = keyPath();
    CmText read;
    if (section.isEmpty() || !readRegistryString(HKEY_CURRENT_USER, FRegistryAddress(section.getChars(), key), read)) {
        return nullptr;
    }
    FDefaultEntry* entry = addEntry(key);
    entry->setString(read.getChars());
    return entry->getString()->getChars();
}

bool FDefaults::initString(const char* key, const char* defaultText) {
    if (getString(key) != nullptr) return false;
    return setString(key, defaultText);
}

bool FDefaults::setObject(const char* key, CmObject* object) {
    FDefaultEntry* entry = findEntry(key);
    if (object != nullptr) {
        (entry != nullptr ? entry : addEntry(key))->setObject(object);
    } else if (entry != nullptr) {
        entries.remove(entry);
    }
    changed(changeMessage);
    return true;
}

CmObject* FDefaults::getObject(const char* key, const char* className) {
    auto passes = [className](CmObject* object) {
        return object != nullptr && (className == nullptr || object->isKindOf(className)) ? object : nullptr;
    };
    if (const FDefaultEntry* entry = findEntry(key)) return passes(entry->getObject());

    const CmText section = keyPath();
    if (section.isEmpty()) return nullptr;
    const FRegistryAddress address(section.getChars(), key);
    std::vector<char> bytes;
    if (!readRegistryBinaryBytes(HKEY_CURRENT_USER, address, bytes)) return nullptr;
    FMemoryStream stream(bytes.data(), static_cast<int>(bytes.size()));
    FDefaultEntry read;
    {
        FStreamArchive archive(&stream, false);
        if (!read.readFrom(&archive) || read.getObject() == nullptr) return nullptr;
    }
    CmObject* object = read.takeObject();
    addEntry(key)->setObject(object);
    return passes(object);
}

bool FDefaults::isEmpty() {
    if (entries.getCount() > 0) return false;
    const CmText section = keyPath();
    return section.isEmpty() || isRegistryKeyBare(HKEY_CURRENT_USER, section.getChars());
}

bool FDefaults::checkVersion(const CmText& basePath) {
    if (basePath.isEmpty()) return false;
    const CmText section = basePath + name;
    std::int32_t stored = 0;
    if (!readRegistryInt(HKEY_CURRENT_USER, FRegistryAddress(section.getChars(), nullptr), stored)) return false;
    if (stored != version) {
        const CmText backup = section + FDefaultPool::backupVersionSeparator + formatRegistryInt(stored);
        moveRegistryKey(HKEY_CURRENT_USER, section.getChars(), backup.getChars());
    }
    return true;
}

bool FDefaults::save(const CmText& basePath) {
    if (entries.getCount() == 0) return true;
    const CmText section = basePath + name;
    if (!writeRegistryInt(HKEY_CURRENT_USER, FRegistryAddress(section.getChars(), nullptr), version)) return false;
    for (auto walk = entries.createIterator(); !walk->isDone(); walk->next()) {
        const auto* entry = static_cast<const FDefaultEntry*>(walk->current());
        const FRegistryAddress address(section, entry->getKey());
        switch (entry->getKind()) {
        case FDefaultEntry::kindInt: writeRegistryInt(HKEY_CURRENT_USER, address, entry->getInt()); break;
        case FDefaultEntry::kindDouble: writeRegistryDouble(HKEY_CURRENT_USER, address, entry->getDouble()); break;
        case FDefaultEntry::kindString: {
            const CmString* string = entry->getString();
            writeRegistryString(HKEY_CURRENT_USER, address, string != nullptr ? string->getChars() : nullptr);
            break;
        }
        case FDefaultEntry::kindObject: {
            FMemoryStream stream;
            bool written = false;
            {
                FStreamArchive archive(&stream, true);
                written = entry->writeTo(&archive);
            }
            if (written) writeRegistryBinary(HKEY_CURRENT_USER, address, stream.getData(), stream.getLength());
            break;
        }
        default: break;
        }
    }
    return true;
}
