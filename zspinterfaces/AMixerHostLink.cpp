#include "zspinterfaces/AMixerHostLink.h"

#include "collect/FInitializer.h"
#include "collect/FTerminator.h"
#include "gui/values/UValue.h"
#include "gui/windows/UWindow.h"
#include "zspdll/VE.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/AFxProgramServices.h"
#include "zspinterfaces/AHostBusses.h"
#include "zspinterfaces/AHostGraphClient.h"
#include "zspinterfaces/AHostGraphEnvironment.h"
#include "zspinterfaces/AHostInputPorts.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/APreviewerHost.h"
#include "zspinterfaces/PDeckExportHost.h"
#include "zspinterfaces/values/ZSPContainerValue.h"
#include "zspinterfaces/values/ZSPFXDevice.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <algorithm>

namespace {

AMixerHostLink programLink;
AHostGraphEnvironment hostEnvironment;
AHostGraphClient graphClient;
PDeckExportHost exportHost;
APreviewerHost previewerHost;
AFxProgramServices programServices;
// The running program has no manager but the one its start-up makes; tests bring their own.
bool linkMadeManager = false;

const FInitializer linkStartUp(&AMixerHostLink::startUp, AMixerHostLink::startUpHookName,
                               ZSPMixerDevice::startUpHookName);
const FTerminator linkShutDown(&AMixerHostLink::shutDown, AMixerHostLink::startUpHookName);

AHostBusses* busses() {
    return AHostBusses::global();
}

AFxManager* manager() {
    return AFxManager::global();
}

ANEffect* insertOf(int channel, int slot) {
    return manager() != nullptr ? manager()->getInsertEffect(channel, slot) : nullptr;
}

}  // namespace

bool AMixerHostLink::startUp() {
    if (AFxManager::global() == nullptr) linkMadeManager = createEffectManager(nullptr);
    if (AFxManager* made = AFxManager::global(); made != nullptr && made->getServices() == nullptr)
        made->setServices(&programServices);
    install(&programLink);
    AudioPreviewHost::install(&previewerHost);
    if (ZSPMixerDevice* mixer = ZSPMixerDevice::global()) mixer->connectHost();
    return true;
}

bool AMixerHostLink::shutDown() {
    if (&current() == &programLink) {
        programLink.releaseDither();
        install(nullptr);
    }
    if (&AudioPreviewHost::current() == &previewerHost) AudioPreviewHost::install(nullptr);
    if (AFxManager* made = AFxManager::global(); made != nullptr && made->getServices() == &programServices)
        made->setServices(nullptr);
    if (linkMadeManager) deleteEffectManager();
    linkMadeManager = false;
    return true;
}

// The bus table reads the open driver's ports, so it exists only while the engine is open;
// the operator graph sees it through the host environment meanwhile.
void AMixerHostLink::engineOpened() {
    closedBusTable.clear();
    createHostBusses();
    // Before the table: its routes may name the group channels.
    followGroupChannels();
    if (!pendingBusTable.empty()) {
        busses()->readRecord(pendingBusTable.data(), static_cast<int>(pendingBusTable.size()));
        pendingBusTable.clear();
    }
    AGraphEnvironment::install(&hostEnvironment);
    if (AFxManager* manager = AFxManager::global()) {
        manager->setGraph(&graphClient);
        graphClient.forwardSlots();
    }
    PAudioExportHost::install(&exportHost);
    AHostInputPorts::install();
}

void AMixerHostLink::engineClosing() {
    AHostInputPorts::uninstall();
    if (PAudioExportHost::current() == &exportHost) PAudioExportHost::install(nullptr);
    if (AFxManager* manager = AFxManager::global(); manager != nullptr && manager->getGraph() == &graphClient)
        manager->setGraph(nullptr);
    if (&AGraphEnvironment::current() == &hostEnvironment) AGraphEnvironment::install(nullptr);
    // A project saved while the engine is closed keeps the table it had.
    closedBusTable = copyBusTable();
    deleteHostBusses();
}

int AMixerHostLink::countOutputChoices() const {
    return busses() != nullptr ? busses()->countOutputTargets() : 0;
}

std::int32_t AMixerHostLink::outputIdFromIndex(int index) const {
    return busses() != nullptr ? busses()->getTargetCode(index) : index;
}

int AMixerHostLink::outputIndexFromId(std::int32_t id) const {
    return busses() != nullptr ? busses()->getTargetFromCode(id) : id;
}

std::string AMixerHostLink::getOutputChoiceName(int index, bool pairName) const {
    std::string name;
    if (busses() == nullptr || !busses()->getOutputTargetName(index, name, pairName)) name.clear();
    return name;
}

bool AMixerHostLink::isOutputChoiceAllowed(int channel, int index) const {
    return busses() == nullptr || busses()->canRouteOutput(channel, index);
}

bool AMixerHostLink::routeChannel(int channel, int outputIndex) {
    return busses() != nullptr && busses()->setChannelOutput(channel, outputIndex);
}

bool AMixerHostLink::routeSend(int channel, int send, int sendIndex) {
    return busses() != nullptr && busses()->setChannelSend(channel, send, sendIndex);
}

int AMixerHostLink::sendPartnerOf(int sendIndex) const {
    return busses() != nullptr ? busses()->pairedSendTarget(sendIndex) : sendIndex;
}

int AMixerHostLink::surroundBusOf(int outputIndex) const {
    return busses() != nullptr ? busses()->graphBusOfOutput(outputIndex) : -1;
}

int AMixerHostLink::channelOutputChoice(int channel) const {
    return busses() != nullptr ? busses()->getChannelOutput(channel) : -1;
}

int AMixerHostLink::channelSendChoice(int channel, int send) const {
    return busses() != nullptr ? busses()->getChannelSend(channel, send) : -1;
}

int AMixerHostLink::effectBusOutputChoice(int effectBus) const {
    return busses() != nullptr ? busses()->getEffectBusOutput(effectBus) : -1;
}

int AMixerHostLink::countSendChoices() const {
    return busses() != nullptr ? busses()->countSendTargets() : 0;
}

std::int32_t AMixerHostLink::sendIdFromIndex(int index) const {
    return busses() != nullptr ? busses()->getSendTargetCode(index) : index;
}

int AMixerHostLink::sendIndexFromId(std::int32_t id) const {
    return busses() != nullptr ? busses()->getSendTargetFromCode(id) : id;
}

std::string AMixerHostLink::getSendChoiceName(int index) const {
    std::string name;
    if (busses() == nullptr || !busses()->getSendTargetName(index, name)) name.clear();
    return name;
}

bool AMixerHostLink::isSendChoiceAllowed(int channel, int index) const {
    return busses() == nullptr || busses()->canRouteSend(channel, index);
}

int AMixerHostLink::countActiveInputs() const {
    return busses() != nullptr ? busses()->countActiveInputs() : 0;
}

// The index-th input in use, by its driver port.
std::string AMixerHostLink::getInputName(int index) const {
    if (busses() == nullptr || index < 0) return {};
    for (int port = 0; port < busses()->getInputPortCount(); ++port)
        if (busses()->isInputActive(port) && index-- == 0) return busses()->getInputName(port);
    return {};
}

int AMixerHostLink::countActiveOutputs() const {
    return busses() != nullptr ? busses()->countActiveOutputs() : 0;
}

int AMixerHostLink::countOutputPorts() const {
    return busses() != nullptr ? busses()->getOutputPortCount() : 0;
}

bool AMixerHostLink::isOutputPortActive(int port) const {
    return busses() != nullptr && busses()->isOutputActive(port);
}

void AMixerHostLink::setOutputPortLevel(int port, int level) {
    if (busses() != nullptr) busses()->setOutputLevel(port, static_cast<std::int16_t>(level));
}

void AMixerHostLink::scheduleOutputPortLevel(std::int64_t sample, int port, int level) {
    if (busses() != nullptr) busses()->scheduleOutputLevel(sample, port, static_cast<std::int16_t>(level));
}

// Switching a pair may ask to move the channels that use it; the table then goes to the engine.
void AMixerHostLink::setOutputPairActive(int pair, bool on) {
    if (busses() == nullptr) return;
    if (on)
        busses()->activateOutputPair(2 * pair);
    else if (!busses()->deactivateOutputPair(2 * pair, false))
        return;
    busses()->applyPorts(false);
}

void AMixerHostLink::setOutputPairName(int pair, const std::string& name) {
    if (busses() != nullptr) busses()->setOutputName(2 * pair, name);
}

// The driver pair placed at the other pair's position changes places with this pair's.
void AMixerHostLink::routeOutputPair(int pair, int toPair) {
    if (busses() != nullptr) busses()->swapOutputPair(2 * pair, busses()->getOutputOrder(2 * toPair));
}

std::string AMixerHostLink::getOutputPairName(int position, bool pairName) const {
    std::string name;
    if (busses() == nullptr) return name;
    if (!busses()->getOutputName(position, name, pairName)) busses()->getDriverOutputName(position, name, true);
    return name;
}

bool AMixerHostLink::isSubmixerBusStereo(int submixer) const {
    return busses() != nullptr && busses()->isSubmixerStereo(submixer);
}

int AMixerHostLink::countSubmixerChannels() const {
    return busses() != nullptr ? busses()->getSubmixerChannelCount() : 0;
}

void AMixerHostLink::nameSubmixerBus(int submixer, const std::string& name) {
    if (busses() != nullptr && busses()->getSubmixerChannel(submixer) != nullptr)
        busses()->renameSubmixerChannel(submixer, name);
}

std::string AMixerHostLink::getPluginName(int pluginIndex) const {
    std::int32_t kind = 0;
    std::string name;
    std::string folder;
    if (manager() == nullptr || !manager()->getPluginInfo(pluginIndex, kind, name, folder)) name.clear();
    return name;
}

std::string AMixerHostLink::takeRefusal() {
    return manager() != nullptr ? manager()->takeRefusal() : std::string();
}

bool AMixerHostLink::takeFaultedPlugin(FaultedPlugin& faulted) {
    const ANEffect* effect = manager() != nullptr ? manager()->takeFaultedEffect() : nullptr;
    if (effect == nullptr) return false;
    faulted = { effect->getSlotKind(), effect->getEngineChannel(), effect->getSlot(), effect->getName() };
    return true;
}

int AMixerHostLink::setInsertEffect(int channel, int slot, int pluginIndex) {
    return manager() != nullptr ? manager()->setInsertEffect(channel, slot, pluginIndex) : 0;
}

int AMixerHostLink::getInsertEffect(int channel, int slot) const {
    const ANEffect* effect = insertOf(channel, slot);
    return effect != nullptr ? effect->getPluginIndex() : -1;
}

void AMixerHostLink::setInsertActive(int channel, int slot, bool on) {
    if (ANEffect* effect = insertOf(channel, slot)) effect->setActive(on);
}

bool AMixerHostLink::isInsertActive(int channel, int slot) const {
    const ANEffect* effect = insertOf(channel, slot);
    return effect != nullptr && effect->isActive();
}

bool AMixerHostLink::anyInsertOn(int channel) const {
    return manager() != nullptr && manager()->anyEffectOn(AFxManager::groupChannelInserts, channel);
}

void AMixerHostLink::removeAllEffects() {
    if (manager() != nullptr) manager()->removeAllEffects(true);
}

void AMixerHostLink::suspendSendEffects(bool restore) {
    if (manager() != nullptr) manager()->suspendSendEffects(restore);
}

// ---------------------------------------------------------------------------------------
// Send and master effect slots, the dither

bool AMixerHostLink::hasEffectHost() const {
    return manager() != nullptr;
}

bool AMixerHostLink::hasSlotEffect(int kind, int slot) const {
    return manager() != nullptr && manager()->getEffect(kind, 0, slot) != nullptr;
}

bool AMixerHostLink::isSlotEffectOn(int kind, int slot) const {
    const ANEffect* effect = manager() != nullptr ? manager()->getEffect(kind, 0, slot) : nullptr;
    return effect != nullptr && effect->isActive();
}

void AMixerHostLink::switchSlotEffect(int kind, int slot, bool on) {
    if (ANEffect* effect = manager() != nullptr ? manager()->getEffect(kind, 0, slot) : nullptr) effect->setActive(on);
}

bool AMixerHostLink::anySlotEffectOn(int kind) const {
    for (int slot = 0; slot < ZSPMixerDevice::effectSlots; ++slot)
        if (isSlotEffectOn(kind, slot)) return true;
    return false;
}

ANEffect* AMixerHostLink::findDither() const {
    if (manager() == nullptr || manager() != ditherManager) return nullptr;
    return manager()->findEffectById(ditherId);
}

ANEffect* AMixerHostLink::makeDither() {
    ANEffect* dither = findDither();
    if (dither == nullptr && manager() != nullptr) {
        const int index = manager()->findPluginInfoByName(ditherPluginName, 0);
        // Past the eight master slots: the engine takes it as its post-master effect.
        dither = index >= 0
                     ? manager()->createLooseEffect(index, ANEffect::slotMasterInsert, ZSPMixerDevice::effectSlots)
                     : nullptr;
        ditherManager = dither != nullptr ? manager() : nullptr;
        ditherId = dither != nullptr ? dither->getEffectId() : -1;
    }
    return dither;
}

bool AMixerHostLink::setDitherOn(bool on) {
    ANEffect* dither = makeDither();
    if (dither == nullptr) {
        VE_setPostMasterFx(nullptr);
        return false;
    }
    if (!on) VE_setPostMasterFx(nullptr);
    dither->setActive(on);
    if (on) VE_setPostMasterFx(dither->getRecord());
    return true;
}

bool AMixerHostLink::showDitherEditor(bool on) {
    if (on) makeDither();
    return false;
}

void AMixerHostLink::invertAllSendEffects() {
    if (AFxManager* host = manager())
        host->setBypass(AFxManager::groupSends, 0, !host->isBypassed(AFxManager::groupSends, 0));
}

void AMixerHostLink::releaseDither() {
    if (ANEffect* dither = findDither()) {
        if (dither->isActive()) VE_setPostMasterFx(nullptr);
        manager()->removeEffect(dither);
    }
    ditherManager = nullptr;
    ditherId = -1;
}

int AMixerHostLink::installEffect(int kind, int channel, int slot, int pluginIndex) {
    // Inputs take no plug-in: there is nothing to install.
    if (kind == inputEffectKind) return 1;
    return manager() != nullptr ? manager()->setEffect(kind, channel, slot, pluginIndex) : 0;
}

std::string AMixerHostLink::getInsertName(int channel, int slot) const {
    const ANEffect* effect = insertOf(channel, slot);
    return effect != nullptr ? effect->getName() : std::string();
}

int AMixerHostLink::getInsertInputCount(int channel, int slot) const {
    const ANEffect* effect = insertOf(channel, slot);
    return effect != nullptr ? effect->getRecord()->numInputs : 0;
}

int AMixerHostLink::countInsertParameters(int channel, int slot) const {
    const ANEffect* effect = insertOf(channel, slot);
    return effect != nullptr ? std::max(effect->getRecord()->numParams, 0) + 1 : 0;
}

bool AMixerHostLink::getInsertParameterName(int channel, int slot, int parameter, std::string& name,
                                            bool shortForm) const {
    if (manager() == nullptr || insertOf(channel, slot) == nullptr) return false;
    const std::int32_t id = AFxManager::firstInsertAutomationId + slot * AFxManager::insertAutomationStride + parameter;
    return manager()->getInsertAutomationName(channel, id, name, shortForm ? 0 : -1);
}

bool AMixerHostLink::showInsertEditor(int channel, int slot, bool on, UValue* owner, const std::string& title) {
    ANEffect* effect = insertOf(channel, slot);
    if (effect == nullptr) return false;
    if (UWindow* open = effect->getEditorWindow()) {
        if (on)
            open->select();
        else
            open->close();
        return true;
    }
    ZSPContainerValue* values = on ? effect->getParameterValues() : nullptr;
    UWindow* window = values != nullptr ? values->openEditor(title.c_str(), owner) : nullptr;
    if (window == nullptr) {
        if (on && owner != nullptr) owner->setValue(0);
        return false;
    }
    window->show();
    return true;
}

UValue* AMixerHostLink::getInsertParameter(int channel, int slot, int parameter) const {
    ANEffect* effect = insertOf(channel, slot);
    ZSPContainerValue* values = effect != nullptr ? effect->getParameterValues() : nullptr;
    if (values == nullptr || parameter < 1) return nullptr;
    return values->getValue(ZSPContainerValue::firstParameterTag + parameter - 1);
}

PDevice* AMixerHostLink::createEffectsDevice() {
    return new ZSPFXDevice;
}
