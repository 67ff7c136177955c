// AFxManager: the plug-in information cache. What the manager learned about each plug-in
// library is kept in the defaults store, one section per plug-in; a plug-in is loaded again
// only when its file changed (another size or another modification stamp) or it has no
// entry yet.

#include "zspinterfaces/AFxManager.h"

#include "collect/UProgressTarget.h"
#include "collect/UTranslationRecord.h"
#include "storage/FDefaultPool.h"
#include "zspdll/VE.h"
#include "zspinterfaces/AFxPluginRecord.h"
#include "zspinterfaces/ANEffect.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <sys/stat.h>

namespace {

// The block size plug-ins are set up with while the engine has none.
constexpr int refreshBlockSize = 1024;

constexpr const char* sizeKey = "PID";
constexpr const char* inputModeKey = "PMS";
constexpr const char* programsKey = "Num Programs";
constexpr const char* parametersKey = "Num Params";
constexpr const char* inputsKey = "Num Inputs";
constexpr const char* outputsKey = "Num Outputs";
constexpr const char* flagsKey = "Flags";
constexpr const char* delayKey = "Delay";
constexpr const char* unusedKey = "Unused";
constexpr const char* categoryKey = "Category";
constexpr const char* uniqueIdKey = "Unique ID";
constexpr const char* versionKey = "Version";
constexpr const char* vendorKey = "Vendor";
constexpr const char* timeKey = "Time";

constexpr std::int32_t instrumentCategory = 2;
constexpr const char* shellVendor = "Waves";
constexpr int vendorBufferSize = 256;

bool isCachedKind(const AFxPluginRecord& record) {
    return (record.kind == AFxPluginRecord::kindLibrary || record.kind == AFxPluginRecord::kindShellContent) &&
           !record.isShell();
}

// One section per plug-in: the store takes both slashes as path separators, so they are
// escaped and a folder can never reach into another section.
std::string sectionOf(const AFxPluginRecord& record) {
    std::string section = AFxManager::cacheSectionPrefix;
    for (const char c : record.folder + record.name) {
        if (c == '%')
            section += "%25";
        else if (c == '\\')
            section += "%5C";
        else if (c == '/')
            section += "%2F";
        else
            section += c;
    }
    return section;
}

// The library's modification stamp in nanoseconds; none when it cannot be read.
std::optional<std::int64_t> modificationStamp(const std::string& path) {
    struct stat info { };
    if (stat(path.c_str(), &info) != 0) return std::nullopt;
    return std::int64_t { info.st_mtim.tv_sec } * 1'000'000'000 + info.st_mtim.tv_nsec;
}

// 64-bit entries are kept as decimal texts. Read through the section, which takes what an
// earlier run stored.
std::optional<std::int64_t> readWide(FDefaultPool& pool, const std::string& section, const char* key) {
    const char* text = pool.getString(section.c_str(), key);
    if (text == nullptr || *text == '\0') return std::nullopt;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (end == nullptr || *end != '\0') return std::nullopt;
    return static_cast<std::int64_t>(value);
}

void writeWide(FDefaultPool& pool, const std::string& section, const char* key, std::int64_t value) {
    char text[32] {};
    std::snprintf(text, sizeof text, "%" PRId64, value);
    pool.setString(section.c_str(), key, text);
}

UTranslationRecord refreshProgress { AFxManager::refreshProgressText };

// The user's short date and time of day, three blanks between them.
std::string localDateAndTime(std::int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local {};
    if (localtime_r(&time, &local) == nullptr) return {};
    char date[64] {};
    char clock[64] {};
    std::strftime(date, sizeof date, "%x", &local);
    std::strftime(clock, sizeof clock, "%X", &local);
    return std::string(date) + "   " + clock;
}

std::int32_t inputMode(const ZspEffect& record) {
    if (record.numInputs == 1) return 1;
    return (record.flags & ZspFlagMultiInputSend) != 0 ? 0 : 2;
}

}  // namespace

bool AFxManager::isCacheCurrent(AFxPluginRecord& found, bool forced) const {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (pool == nullptr) return false;
    const std::string section = sectionOf(found);
    const std::optional<std::int64_t> size = readWide(*pool, section, sizeKey);
    if (!size || *size != found.fileSize) return false;
    std::int32_t unused = 0;
    std::int32_t uniqueId = 0;
    if (pool->readInt(section.c_str(), unusedKey, unused)) found.enabled = unused <= 0;
    if (pool->readInt(section.c_str(), uniqueIdKey, uniqueId)) found.uniqueId = uniqueId;
    if (forced) return false;
    // Equal stamps only: a same-size copy that is older than the entry is another file too.
    const std::optional<std::int64_t> stamp = modificationStamp(found.path);
    const std::optional<std::int64_t> stored = readWide(*pool, section, timeKey);
    if (!stamp || !stored || *stored != *stamp) return false;
    ZspEffect& copy = found.effectCopy;
    std::int32_t number = 0;
    if (pool->readInt(section.c_str(), programsKey, number)) copy.numPrograms = number;
    if (pool->readInt(section.c_str(), parametersKey, number)) copy.numParams = number;
    if (pool->readInt(section.c_str(), inputsKey, number)) copy.numInputs = number;
    if (pool->readInt(section.c_str(), outputsKey, number)) copy.numOutputs = number;
    if (pool->readInt(section.c_str(), flagsKey, number)) copy.flags = number;
    if (pool->readInt(section.c_str(), delayKey, number)) copy.initialDelay = number;
    copy.uniqueId = found.uniqueId;
    found.hasEffectCopy = true;
    return true;
}

void AFxManager::writeCacheEntry(const AFxPluginRecord& found, ANEffect& instance) const {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (pool == nullptr) return;
    const std::string name = sectionOf(found);
    const char* section = name.c_str();
    const ZspEffect& record = *instance.getRecord();
    writeWide(*pool, name, sizeKey, found.fileSize);
    pool->setInt(section, inputModeKey, inputMode(record));
    pool->setInt(section, programsKey, record.numPrograms);
    pool->setInt(section, parametersKey, record.numParams);
    pool->setInt(section, inputsKey, record.numInputs);
    pool->setInt(section, outputsKey, record.numOutputs);
    pool->setInt(section, flagsKey, record.flags);
    pool->setInt(section, delayKey, record.initialDelay);
    pool->setInt(section, unusedKey, found.enabled ? 0 : 1);
    const bool instrument = (record.flags & ZspFlagInstrument) != 0;
    pool->setInt(section, categoryKey,
                 instrument ? instrumentCategory : static_cast<std::int32_t>(instance.dispatch(ZspOpCategory)));
    pool->setInt(section, uniqueIdKey, record.uniqueId);
    std::int32_t version = static_cast<std::int32_t>(instance.dispatch(ZspOpInterfaceVersion));
    if (version == 0) version = 1000;
    if (version == 2) version = 2000;
    pool->setInt(section, versionKey, version);
    char vendor[vendorBufferSize] {};
    instance.dispatch(ZspOpGetVendorText, 0, 0, vendor);
    vendor[vendorBufferSize - 1] = '\0';
    const bool named = vendor[0] != '\0';
    pool->setString(section, vendorKey,
                    named                                             ? vendor
                    : found.kind == AFxPluginRecord::kindShellContent ? shellVendor
                                                                      : "");
    if (const std::optional<std::int64_t> stamp = modificationStamp(found.path))
        writeWide(*pool, name, timeKey, *stamp);
}

// The information window's choice outlives the program: the next start keeps it unloaded.
void AFxManager::rememberEnabled(const AFxPluginRecord& found) const {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (pool != nullptr && found.found && isCachedKind(found))
        pool->setInt(sectionOf(found).c_str(), unusedKey, found.enabled ? 0 : 1);
}

// Loads one plug-in, sets it up, writes its entry and lets it go. False when a call into it
// threw: the refresh ends there.
bool AFxManager::examine(AFxPluginRecord& found, int index, int frames) {
    const int effectId = loadPlugin(index);
    if (effectId < 0) return true;
    ANEffect* instance = findEffectById(effectId);
    instance->pluginIndex = index;
    bool threw = false;
    try {
        instance->dispatch(ZspOpSetSampleRate, 0, 0, nullptr, sampleRate);
        instance->dispatch(ZspOpSetBlockSize, 0, frames);
        instance->dispatch(ZspOpOpen);
        found.uniqueId = instance->getRecord()->uniqueId;
        writeCacheEntry(found, *instance);
    } catch (...) {
        threw = true;
    }
    VE_lockAudioProcessing(1);
    closeFx(instance);
    VE_lockAudioProcessing(0);
    dropInstance(instance);
    return !threw;
}

void AFxManager::refreshPluginInfo(bool forced, UProgressTarget* progress) {
    readEngineFormat();
    const int frames = blockSize > 0 ? blockSize : refreshBlockSize;
    bool cancelled = false;
    if (progress != nullptr) {
        progress->beginUse();
        progress->setMin(0);
        progress->setMax(foundCount - 1);
        progress->setAbortFlag(&cancelled);
    }
    for (int index = 0; index < foundCount && !cancelled; ++index) {
        AFxPluginRecord* found = findFoundRecord(index);
        if (found == nullptr) continue;
        if (progress != nullptr) {
            progress->setValue(index);
            char text[512] {};
            std::snprintf(text, sizeof text, getTranslatedString(&refreshProgress), found->name.c_str());
            progress->setText(text);
            if (cancelled) break;
        }
        if (!isCachedKind(*found) || isCacheCurrent(*found, forced)) continue;
        if (!examine(*found, index, frames)) break;
    }
    if (progress != nullptr) {
        progress->setAbortFlag(nullptr);
        progress->endUse();
    }
}

bool AFxManager::getPluginDetails(int position, std::int32_t kind, PluginDetails& details) const {
    std::int32_t recordId = 0;
    std::string name;
    std::string folder;
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (pool == nullptr || !getPluginByKind(position, kind, recordId, name, folder, false)) return false;
    const AFxPluginRecord* record = findRecord(recordId);
    const std::string section = sectionOf(*record);
    if (!readWide(*pool, section, sizeKey)) return false;
    const std::pair<const char*, std::int32_t*> numbers[] {
        { inputsKey, &details.inputs },   { outputsKey, &details.outputs },   { categoryKey, &details.category },
        { versionKey, &details.version }, { programsKey, &details.programs }, { parametersKey, &details.parameters },
        { delayKey, &details.delay },     { uniqueIdKey, &details.uniqueId },
    };
    for (const auto& [key, field] : numbers) pool->readInt(section.c_str(), key, *field);
    const char* vendor = pool->getString(section.c_str(), vendorKey);
    details.vendor = vendor != nullptr ? vendor : "";
    details.enabled = record->enabled;
    details.folder = record->path.substr(0, record->path.rfind('/') + 1);
    details.time.clear();
    if (const std::optional<std::int64_t> stamp = readWide(*pool, section, timeKey))
        details.time = localDateAndTime(*stamp / 1'000'000'000);
    return true;
}

void AFxManager::removeDuplicates() {
    const auto isPlugin = [](const AFxPluginRecord& record) {
        return record.found &&
               (record.kind == AFxPluginRecord::kindLibrary || record.kind == AFxPluginRecord::kindShellContent);
    };
    for (std::size_t i = 0; i < plugins.size(); ++i) {
        if (!isPlugin(*plugins[i])) continue;
        for (std::size_t j = i + 1; j < plugins.size();) {
            const AFxPluginRecord& later = *plugins[j];
            if (isPlugin(later) && later.uniqueId == plugins[i]->uniqueId && later.name == plugins[i]->name) {
                plugins.erase(plugins.begin() + static_cast<std::ptrdiff_t>(j));
                --foundCount;
            } else {
                ++j;
            }
        }
    }
    std::int32_t number = 0;
    for (auto& record : plugins) {
        record->recordId = number;
        record->pluginIndex = number;
        ++number;
    }
    nextRecordId = number;
    nextPluginIndex = number;
}
