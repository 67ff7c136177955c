#include "zspinterfaces/PDeckExportHost.h"

#include "collect/CmText.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "engine/MTransferMatrix.h"
#include "graphed/GAction.h"
#include "graphed/GDocument.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "storage/FNPath.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"
#include "zspinterfaces/AEngineLayout.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/ANEffect.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPDeck.h"
#include "zspmixer/ZSPMasterOutputs.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPMonitorState.h"

namespace {

double seconds(const TTime& time) {
    return time.getValueIn(TTimeDomain::secondsDomain);
}

TTime timeAt(double value) {
    return TTime(TTimeDomain::secondsDomain, value);
}

// The time editor's insert action, as the pool's insertions send it.
constexpr const char* timeEditorClass { "PTimeEditor" };
constexpr const char* insertCategory { "Edit" };
constexpr const char* insertName { "Insert" };
constexpr const char* transferAttribute { "Transfer" };
constexpr const char* timeAttribute { "Time" };
constexpr const char* newTracksAttribute { "NewTracks" };

MRoot* activeRoot() {
    MProject* project = MProject::get();
    return project != nullptr ? project->getActiveRoot() : nullptr;
}

PPool* activePool() {
    MRoot* root = activeRoot();
    return root != nullptr ? PPool::findForRoot(root) : nullptr;
}

void restart(ANEffect* effect) {
    if (!effect || !effect->isActive()) return;
    effect->setActive(false);
    effect->setActive(true);
}

}  // namespace

ZSPDeck* PDeckExportHost::deck() {
    return ZSPDeck::global();
}

bool PDeckExportHost::hasAudioToExport() const {
    const ZSPMixerDevice* mixer = ZSPMixerDevice::global();
    for (int i = 0; mixer && i < mixer->getNumChannels(); ++i)
        if (mixer->channelAt(i)->getKind() & ZSPChannel::audioKind) return true;
    return false;
}

double PDeckExportHost::leftLocator() const {
    const TGTransport* transport = TGTransport::get();
    return transport ? seconds(transport->getLeftLocator()) : 0.0;
}

double PDeckExportHost::rightLocator() const {
    const TGTransport* transport = TGTransport::get();
    return transport ? seconds(transport->getRightLocator()) : 0.0;
}

double PDeckExportHost::projectStart() const {
    const TGTransport* transport = TGTransport::get();
    return transport ? seconds(transport->getStartTime()) : 0.0;
}

// The transport runs at the project's rate.
double PDeckExportHost::projectSampleRate() const {
    const TGTransport* transport = TGTransport::get();
    return transport && transport->getSampleRate() > 0.0f ? transport->getSampleRate() : engineSampleRate();
}

int PDeckExportHost::masterChannelCount() const {
    const ZSPMixerDevice* mixer = ZSPMixerDevice::global();
    return mixer != nullptr ? mixer->getMasterOutputs().getSpeakerCount() : 0;
}

int PDeckExportHost::recordSampleBits() const {
    const MProject* project = MProject::get();
    const MRoot* root = project != nullptr ? project->getActiveRoot() : nullptr;
    return root != nullptr ? static_cast<int>(root->getRecordFormat()) : 0;
}

// The deck reads the rate the engine runs at back from it.
double PDeckExportHost::engineSampleRate() const {
    const ZSPDeck* driver = deck();
    return driver ? driver->getSampleRate() : PAudioDevice::defaultSampleRate;
}

void PDeckExportHost::stopTransport() {
    if (TGTransport* transport = TGTransport::get()) {
        transport->stop();
        transport->waitForCommands();
    }
}

double PDeckExportHost::songPosition() const {
    const TGTransport* transport = TGTransport::get();
    return transport ? transport->getPositionSeconds() : 0.0;
}

void PDeckExportHost::locate(double position) {
    if (TGTransport* transport = TGTransport::get()) transport->forceLocate(timeAt(position));
}

void PDeckExportHost::setOfflineMode(bool offline) {
    if (TGTransport* transport = TGTransport::get()) transport->setPlayMode(offline ? TGTransport::offlinePlayMode : 0);
}

void PDeckExportHost::advanceOfflineClock(double position) {
    if (TGTransport* transport = TGTransport::get()) transport->advanceTo(timeAt(position));
}

void PDeckExportHost::suspendAutomation() {
    if (ZSPMixerDevice* mixer = ZSPMixerDevice::global()) mixer->setAutomationReadEnabled(false);
}

void PDeckExportHost::resumeAutomation() {
    if (ZSPMixerDevice* mixer = ZSPMixerDevice::global()) mixer->setAutomationReadEnabled(true);
}

void PDeckExportHost::suspendMonitoring() {
    ZSPMonitorState::instance().silenceAll();
}

void PDeckExportHost::resumeMonitoring() {
    ZSPMonitorState::instance().reapplyAll();
}

void PDeckExportHost::resetActiveEffects() {
    const AFxManager* effects = AFxManager::global();
    if (!effects) return;
    for (int slot = 0; slot < AEngineLayout::effectSlots; ++slot) {
        restart(effects->getSendEffect(slot));
        restart(effects->getMasterEffect(slot));
        restart(effects->getInstrumentEffect(slot));
    }
    for (int channel = 0; channel < AEngineLayout::engineChannels; ++channel)
        for (int slot = 0; slot < AEngineLayout::insertSlots; ++slot) restart(effects->getInsertEffect(channel, slot));
}

void PDeckExportHost::idle() {
    if (AFxManager* effects = AFxManager::global()) effects->idle();
}

void PDeckExportHost::alert(const std::string& text) {
    UAlert::show(text.c_str());
}

std::string PDeckExportHost::projectName() const {
    const MRoot* root = activeRoot();
    const auto* document = root != nullptr ? dynamic_cast<const GDocument*>(root->getDocument()) : nullptr;
    CmText name;
    if (document == nullptr || document->getPath() == nullptr || !document->getPath()->getBaseName(name)) return {};
    return name.getChars();
}

void PDeckExportHost::importToPool(const std::vector<FNPath*>& files) {
    PPool* pool = activePool();
    if (pool == nullptr) return;
    std::vector<FNPath*> fresh;
    for (FNPath* file : files)
        if (file != nullptr && !pool->isFileUsed(*file)) fresh.push_back(file);
    if (!fresh.empty()) pool->importFiles(fresh, true, nullptr);
}

// The clips enter the pool first; the insert that places them is the edit an undo takes back.
void PDeckExportHost::importToTracks(const std::vector<FNPath*>& files, double time) {
    MRoot* root = activeRoot();
    PPool* pool = root != nullptr ? PPool::findForRoot(root) : nullptr;
    UDesktop* desktop = UDesktop::get();
    UWindow* editor = desktop != nullptr && root != nullptr ? desktop->findWindow(timeEditorClass, root) : nullptr;
    if (pool == nullptr || editor == nullptr || files.empty()) return;
    std::vector<PMediaDescriptor*> clips;
    if (!pool->importFiles(files, true, &clips) || clips.empty()) return;
    FSharedHolder<MTransferMatrix> transfer(new MTransferMatrix);
    for (PMediaDescriptor* clip : clips) {
        clip->retain();
        transfer->addEntry({ 0.0, clip });
    }
    TTime at = timeAt(time);
    FSharedHolder<GAction> action(new GAction(insertCategory, insertName));
    action->addObjectAttribute(transferAttribute, transfer.get(), false);
    action->addObjectAttribute(timeAttribute, &at, false);
    action->addIntAttribute(newTracksAttribute, 1);
    FMessage message(GAction::submitMessage);
    message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
    editor->handleMessage(&message);
}
