#include "zspinterfaces/AFxManager.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "gui/application/UController.h"
#include "storage/FRegistry.h"
#include "zspinterfaces/AFxCrashLabels.h"
#include "zspinterfaces/AFxGraphClient.h"
#include "zspinterfaces/AFxInstrumentClient.h"
#include "zspinterfaces/AFxPluginRecord.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/Lv2Plugin.h"
#include "zspinterfaces/Lv2PluginList.h"

#include <algorithm>
#include <atomic>
#include <strings.h>

TARVEX_DEFINE_CLASS(AFxManager, CmObject, 0)

namespace {

std::atomic<AFxManager*> programManager { nullptr };
std::unique_ptr<AFxManager> createdManager;

}  // namespace

AFxManager::AFxManager(AFxMixerClient* mixerDevice)
    : mixer(mixerDevice),
      inserts(insertSlotCount, nullptr),
      channelsBypassed(AEngineLayout::engineChannels, false),
      sendsOnBeforeBypass(slotCount, false),
      mastersOnBeforeBypass(slotCount, false),
      insertsOnBeforeBypass(insertSlotCount, false),
      sendsOnBeforeSuspend(slotCount, false),
      mastersOnBeforeSuspend(slotCount, false) {
    // The first manager is the program's: plug-ins created by the scan already call back.
    AFxManager* none = nullptr;
    programManager.compare_exchange_strong(none, this);
    scanForPlugins();
    if (UController* controller = UController::get()) controller->addIdleTask(this);
}

AFxManager::~AFxManager() {
    if (UController* controller = UController::get()) controller->removeIdleTask(this);
    removeAllEffects(true);
    for (ANEffect* instance : std::vector<ANEffect*>(effects)) discard(instance);
    plugins.clear();
    loadedLibraries = 0;
    Lv2PluginList::clear();
    AFxManager* self = this;
    programManager.compare_exchange_strong(self, nullptr);
}

AFxManager* AFxManager::global() {
    return programManager.load();
}

bool createEffectManager(AFxMixerClient* mixer) {
    if (AFxManager* manager = AFxManager::global()) {
        manager->setMixer(mixer);
        return true;
    }
    createdManager = std::make_unique<AFxManager>(mixer);
    return AFxManager::global() != nullptr;
}

void deleteEffectManager() {
    createdManager.reset();
}

int AFxManager::handleMessage(FMessage* message) {
    if (message == nullptr || message->getId() != UController::idleTickMessage) return 0;
    idle();
    return 1;
}

// ---------------------------------------------------------------------------------------
// The plug-in list

const AFxPluginRecord* AFxManager::findRecord(std::int32_t recordId) const {
    for (const auto& record : plugins)
        if (record->recordId == recordId) return record.get();
    return nullptr;
}

const AFxPluginRecord* AFxManager::findFound(std::int32_t pluginIndex) const {
    for (const auto& record : plugins)
        if (record->found && record->pluginIndex == pluginIndex) return record.get();
    return nullptr;
}

AFxPluginRecord* AFxManager::findFoundRecord(int pluginIndex) {
    return const_cast<AFxPluginRecord*>(findFound(pluginIndex));
}

bool AFxManager::getPluginByKind(int position, std::int32_t kind, std::int32_t& recordId, std::string& name,
                                 std::string& folder, bool onlyEnabled) const {
    int seen = 0;
    for (const auto& record : plugins) {
        if (!record->found || record->kind != kind) continue;
        if (kind == AFxPluginRecord::kindTranslated) record->enabled = Lv2Plugin::readUse(record->classId);
        if (onlyEnabled && !record->enabled) continue;
        if (seen++ != position) continue;
        recordId = record->recordId;
        name = record->name;
        folder = record->folder;
        return true;
    }
    return false;
}

int AFxManager::findPluginInfoByName(const std::string& name, std::int32_t kind) const {
    for (const auto& record : plugins) {
        if (!record->found || strcasecmp(record->name.c_str(), name.c_str()) != 0) continue;
        if (kind > 0 && record->kind != kind) continue;
        return record->pluginIndex;
    }
    return -1;
}

bool AFxManager::getPluginInfo(int pluginIndex, std::int32_t& kind, std::string& name, std::string& folder) const {
    const AFxPluginRecord* record = findFound(pluginIndex);
    if (record == nullptr) return false;
    kind = record->kind;
    name = record->name;
    folder = record->folder;
    return true;
}

std::int32_t AFxManager::getKind(std::int32_t recordId) const {
    const AFxPluginRecord* record = findRecord(recordId);
    return record != nullptr ? record->kind : 0;
}

bool AFxManager::isEnabled(std::int32_t recordId) const {
    const AFxPluginRecord* record = findRecord(recordId);
    return record != nullptr && record->enabled;
}

void AFxManager::setEnabled(std::int32_t recordId, bool on) {
    const AFxPluginRecord* record = findRecord(recordId);
    if (record == nullptr) return;
    const_cast<AFxPluginRecord*>(record)->enabled = on;
    rememberEnabled(*record);
}

bool AFxManager::getSharedFolder(std::string& folder) {
    CmText text;
    if (!readRegistryString(HKEY_LOCAL_MACHINE, FRegistryAddress(sharedFolderKey, sharedFolderValue), text))
        return false;
    folder = text.getChars();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return !folder.empty();
}

bool AFxManager::setSharedFolder(const std::string& folder) {
    return writeRegistryString(HKEY_LOCAL_MACHINE, FRegistryAddress(sharedFolderKey, sharedFolderValue),
                               folder.c_str());
}

// ---------------------------------------------------------------------------------------
// Instances

ANEffect* AFxManager::findEffectByRecord(const ZspEffect* record) const {
    return lookup.find(record);
}

ANEffect* AFxManager::findEffectById(std::int32_t effectId) const {
    for (ANEffect* instance : effects)
        if (instance->getEffectId() == effectId) return instance;
    return nullptr;
}

void AFxManager::closeFx(ANEffect* instance) {
    if (AFxInstrumentClient* device = AFxInstrumentClient::current()) device->removeInstrument(instance);
    lookup.remove(instance->getRecord());
    const auto idle = std::find(idleList.begin(), idleList.end(), instance);
    if (idle != idleList.end()) idleList.erase(idle);
    instance->inIdleList = false;
    try {
        instance->dispatch(ZspOpClose);
    } catch (...) {
        // Closing counts as done.
    }
}

void AFxManager::deliverEditorNotices() {
    if (!editorNoticesMarked.exchange(false, std::memory_order_acq_rel)) return;
    for (ANEffect* instance : effects) instance->deliverEditorNotices();
    for (ANEffect* instance : inserts)
        if (instance != nullptr) instance->deliverEditorNotices();
}

void AFxManager::idle() {
    // By index: a plug-in's idle may ask for idle time for another instance meanwhile.
    for (std::size_t i = 0; i < idleList.size(); ++i) {
        ANEffect* instance = idleList[i];
        if (instance->dispatch(ZspOpIdle) == 0) {
            instance->inIdleList = false;
            idleList.erase(std::find(idleList.begin(), idleList.end(), instance));
            return;
        }
    }
}

bool AFxManager::isInIdleList(const ANEffect* instance) const {
    return std::find(idleList.begin(), idleList.end(), instance) != idleList.end();
}

// Takes an instance out of the effect list and releases it; its library goes with it.
void AFxManager::discard(ANEffect* instance) {
    closeFx(instance);
    dropInstance(instance);
}

void AFxManager::dropInstance(ANEffect* instance) {
    AFxCrashLabels::drop(instance->getRecord());
    const std::int32_t effectId = instance->getEffectId();
    const auto listed = std::find(effects.begin(), effects.end(), instance);
    if (listed != effects.end()) effects.erase(listed);
    instance->release();
    unloadLibrary(effectId);
}
