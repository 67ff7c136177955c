// AFxManager: scanning the plug-in folders, preloading shells, loading libraries and the
// creation handshake.

#include "zspinterfaces/AFxManager.h"

#include "collect/CmText.h"
#include "storage/FDefaultPool.h"
#include "storage/FSpecialFolders.h"
#include "zspinterfaces/AFxFolderScanner.h"
#include "zspinterfaces/AFxPluginFolders.h"
#include "zspinterfaces/AFxPluginRecord.h"
#include "zspinterfaces/AFxWarnings.h"
#include "zspinterfaces/ANEffect.h"

#include <algorithm>
#include <sys/stat.h>

void AFxManager::scanForPlugins() {
    AFxFolderScanner scanner;
    std::vector<AFxFolderScanner::Found> found;
    const std::string bundled = AFxPluginFolders::bundled();
    if (!bundled.empty()) scanner.scan(bundled, found);
    CmText programFolder;
    if (FSpecialFolders::getFolder(FSpecialFolders::programFolder, programFolder))
        scanner.scan(std::string(programFolder.getChars()) + "/" + pluginFolderName + "/", found);
    std::string shared;
    if (getSharedFolder(shared)) scanner.scan(shared, found);
    for (const AFxFolderScanner::Found& library : found)
        addFound(library.path, library.folder, library.name, library.fileSize, AFxPluginRecord::kindLibrary);
    translatorFolder = scanner.getTranslatorFolder();
    if (!translatorFolder.empty())
        addTranslatedPlugins();
    else
        AFxWarnings::alert(translatorMissingText);
    std::int32_t preload = 0;
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    preloadShellsOn =
        defaults != nullptr && defaults->readInt(defaultsSection, preloadShellsKey, preload) && preload != 0;
    if (preloadShellsOn) preloadShells();
    foundCount = nextPluginIndex;
    refreshPluginInfo(false);
    removeDuplicates();
}

void AFxManager::addFound(const std::string& path, const std::string& folder, const std::string& name,
                          std::int64_t fileSize, std::int32_t kind) {
    auto record = std::make_unique<AFxPluginRecord>();
    record->recordId = nextRecordId++;
    record->pluginIndex = nextPluginIndex++;
    record->found = true;
    record->fileSize = fileSize;
    record->kind = kind;
    record->name = name;
    record->folder = folder;
    record->path = path;
    plugins.push_back(std::move(record));
}

void AFxManager::preloadShells() {
    const auto shell = std::find_if(plugins.begin(), plugins.end(),
                                    [](const auto& record) { return record->found && record->isShell(); });
    if (shell == plugins.end()) return;
    AFxPluginRecord& shellRecord = **shell;
    int index = 1;
    while (index <= shellIndexLimit && preloadShellContent(shellRecord, index)) ++index;
    if (index > shellIndexLimit)
        AFxWarnings::report("The plug-in shell " + shellRecord.path + " was asked for no more than " +
                            std::to_string(shellIndexLimit) + " plug-ins.");
    shellRecord.folder = shellFolder;
    shellIndexToHandOut = 0;
}

bool AFxManager::preloadShellContent(AFxPluginRecord& shell, int index) {
    shellIndexToHandOut = index;
    const int effectId = loadPlugin(shell.pluginIndex);
    if (effectId < 0) return false;
    ANEffect* instance = findEffectById(effectId);
    char name[ANEffect::textBufferSize] {};
    const std::intptr_t answer = instance->dispatch(ZspOpGetProgramName, 0, 0, name);
    name[ANEffect::textBufferSize - 1] = '\0';
    if (answer >= 0) {
        addFound(shell.path, shellFolder, name, shell.fileSize, AFxPluginRecord::kindShellContent);
        plugins.back()->uniqueId = instance->getRecord()->uniqueId;
    }
    discard(instance);
    return true;
}

// A library this manager has not tried yet runs in the probe program first.
bool AFxManager::passesProbe(const std::string& path, const std::string& name) {
    struct stat info { };
    if (stat(path.c_str(), &info) != 0) return false;
    const LibraryIdentity identity { info.st_dev, info.st_ino, info.st_size,
                                     std::int64_t { info.st_mtim.tv_sec } * 1'000'000'000 + info.st_mtim.tv_nsec };
    auto known = probed.find(identity);
    if (known == probed.end()) {
        const AFxProbe::Verdict verdict = AFxProbe::run(path, shellIndexToHandOut);
        known = probed.emplace(identity, verdict).first;
        if (verdict == AFxProbe::Verdict::failed)
            AFxWarnings::report("The plug-in " + path + " is not loaded: it failed when tried in a separate process.");
        else if (verdict == AFxProbe::Verdict::unavailable)
            AFxWarnings::report("The plug-in " + path + " is not loaded: the plug-in probe " + AFxProbe::program() +
                                " cannot be started.");
    }
    return !refusedByProbe(known->second, name);
}

int AFxManager::loadPlugin(int pluginIndex) {
    const AFxPluginRecord* found = findFound(pluginIndex);
    if (found == nullptr) return -1;
    if (found->kind == AFxPluginRecord::kindTranslated) return loadTranslated(*found);
    if (found->kind != AFxPluginRecord::kindLibrary && found->kind != AFxPluginRecord::kindShellContent) return -1;
    if (shellIndexToHandOut == 0) shellIndexToHandOut = found->uniqueId;
    const std::int32_t effectId = nextRecordId;
    auto library = std::make_unique<AFxPluginRecord>(*found, effectId);
    if (!passesProbe(library->path, library->name) || !(library->library = AFxLibrary::open(library->path))) {
        shellIndexToHandOut = 0;
        return -1;
    }
    const ZspEntry entry = library->library->entry();
    const std::string name = library->name;
    const std::int32_t kind = library->kind;
    plugins.push_back(std::move(library));
    ANEffect* instance = entry != nullptr ? createEffect(entry, name, effectId, kind) : nullptr;
    shellIndexToHandOut = 0;
    AFxLibrary::maskFloatingPointExceptions();
    if (instance == nullptr) {
        plugins.pop_back();
        return -1;
    }
    ++loadedLibraries;
    ++nextRecordId;
    welcome(instance);
    return effectId;
}

ANEffect* AFxManager::createEffect(ZspEntry entry, const std::string& name, std::int32_t effectId, std::int32_t) {
    ZspEffect* record = nullptr;
    try {
        record = entry(&AFxManager::hostCallback);
    } catch (...) {
        return nullptr;
    }
    return adoptRecord(record, name, effectId);
}

// The checks and the identify handshake on a record an entry answered.
ANEffect* AFxManager::adoptRecord(ZspEffect* record, const std::string& name, std::int32_t effectId) {
    if (record == nullptr || record->dispatcher == nullptr || record->uniqueId == 0) return nullptr;
    auto* instance = new ANEffect(this, record, effectId, nextSerial);
    if (!initEffect(instance, record, name, effectId)) {
        instance->release();
        return nullptr;
    }
    return instance;
}

bool AFxManager::initEffect(ANEffect* instance, ZspEffect* record, const std::string& name, std::int32_t effectId) {
    instance->effectId = effectId;
    instance->record = record;
    instance->serial = nextSerial;
    instance->on = false;
    instance->changed = false;
    instance->automationMode = 0;
    instance->savedOnState = -1;
    for (const auto& library : plugins) {
        if (library->found || library->recordId != effectId) continue;
        library->uniqueId = record->uniqueId;
        AFxPluginRecord* found = findFoundRecord(library->pluginIndex);
        if (found != nullptr && !found->isShell()) {
            found->effectCopy = *record;
            found->hasEffectCopy = true;
        }
    }
    if (record->magic != ZspEffectMagic || instance->dispatch(ZspOpIdentify) != ZspIdentifyAnswer) {
        instance->dispatch(ZspOpClose);
        return false;
    }
    ++nextSerial;
    ++instancesCreated;
    instance->ownEditor = (record->flags & ZspFlagHasEditor) != 0;
    instance->setName(name);
    effects.push_back(instance);
    lookup.add(record, instance);
    instance->makeParameterValues();
    return true;
}

void AFxManager::unloadLibrary(std::int32_t effectId) {
    const auto library = std::find_if(plugins.begin(), plugins.end(), [effectId](const auto& record) {
        return !record->found && record->recordId == effectId;
    });
    if (library == plugins.end()) return;
    plugins.erase(library);
    --loadedLibraries;
}
