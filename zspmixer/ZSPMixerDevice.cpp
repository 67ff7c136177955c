#include "zspmixer/ZSPMixerDevice.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "collect/FTerminator.h"
#include "collect/UTranslationRecord.h"
#include "devices/PDeviceDescription.h"
#include "devices/PStudio.h"
#include "gui/application/UController.h"
#include "gui/values/UIntValue.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "zspdll/VE.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPChannelValue.h"
#include "zspmixer/ZSPFxOutputBusValue.h"
#include "zspmixer/ZSPHostLink.h"
#include "zspmixer/ZSPMasterOutputs.h"
#include "zspmixer/ZSPMixerSettingsFile.h"
#include "zspmixer/ZSPVolumeValue.h"
#include "zspmixer/ZspMixerSets.h"

#include <array>
#include <cstdio>
#include <utility>

TARVEX_DEFINE_CLASS(ZSPMixerDevice, PMixerDevice, 0)

namespace {

UTranslationRecord groupChannelTitle { "Group Channel Title" };
constexpr FChangeMessage channelsChanged { 1 };
// The user cannot remove the mixer, and the project keeps its state; the effects device
// is not listed either.
constexpr std::uint32_t mixerEntryFlags { PDeviceDescription::fixedFlag | PDeviceDescription::projectFlag };
constexpr std::uint32_t effectsEntryFlags { PDeviceDescription::fixedFlag | PDeviceDescription::hiddenFlag };

ZSPMixerDevice* theMixer { nullptr };
// A mixer a stored device list made again belongs to the studio alone: it goes with that
// studio, and the global forgets it then.
bool mixerHeldByGlobal { true };

// The studio's panel makers call a plain function with the device: one per panel.
template <std::size_t... index>
constexpr auto makePanelOpeners(std::index_sequence<index...>) {
    return std::array<PStudio::PanelCreateFunction, sizeof...(index)> { [](void* mixer) -> CmObject* {
        return static_cast<ZSPMixerDevice*>(mixer)->openPanel(static_cast<int>(index));
    }... };
}
constexpr auto panelOpeners = makePanelOpeners(std::make_index_sequence<std::size(ZSPMixerDevice::panels)>());

const FInitializer mixerStartUp(&ZSPMixerDevice::startUp, ZSPMixerDevice::startUpHookName,
                                ZSPMixerDevice::startUpPredecessor);
const FTerminator mixerShutDown(&ZSPMixerDevice::shutDown, ZSPMixerDevice::startUpHookName);

}  // namespace

ZSPMixerDevice::ZSPMixerDevice()
    : PMixerDevice(deviceName), masterOutputs(std::make_unique<ZSPMasterOutputs>(this)), mixerSets(new ZspMixerSets) {
    makeValues();
    bindValues(this);
    connectHost();
}

// A fixed device cannot leave the studio: the studio keeps the effects device to its own end.
ZSPMixerDevice::~ZSPMixerDevice() {
    removeParameterFeeder();
    bindValues(nullptr);
    if (PStudio* studio = PStudio::get()) {
        for (int i = 0; i < getNumChannels(); ++i) studio->removeSoloMember(channelAt(i)->getSoloState());
        for (const Panel& panel : panels) studio->removePanelMaker(panel.name, this);
    }
    if (idleRegistered)
        if (UController* controller = UController::get()) controller->removeIdleTask(this);
    if (theMixer == this) theMixer = nullptr;
}

ZSPMixerDevice* ZSPMixerDevice::global() {
    return theMixer;
}

bool ZSPMixerDevice::startUp() {
    PStudio::registerDeviceKind(deviceName, 1, &createForStudio);
    if (theMixer != nullptr) return true;
    mixerHeldByGlobal = true;
    theMixer = new ZSPMixerDevice;
    if (PStudio* studio = PStudio::get()) {
        studio->addDevice(theMixer, mixerEntryFlags);
        theMixer->addPanelMakers(studio);
    }
    ZSPMixerSettingsFile::install();
    if (FDefaultPool* pool = FDefaultPool::getGlobal()) {
        FDefaults* section = pool->getSection(defaultsSection, 0);
        if (section != nullptr && section->isEmpty()) {
            section->setInt(meterHoldKey, 0);
            section->setInt(meterFastKey, 0);
        }
    }
    return true;
}

// The studio keeps the device it was given; the global's own reference goes here.
bool ZSPMixerDevice::shutDown() {
    ZSPMixerDevice* mixer = std::exchange(theMixer, nullptr);
    // The dither is the program's, kept while its mixer lives.
    if (mixer) ZSPHostLink::current().releaseDither();
    if (mixer && mixerHeldByGlobal) mixer->release();
    return true;
}

// Made as at start, in the studio with its flags and panels; the global's reference goes
// to the caller. A mixer outside the studio outlived the studio it was made for (an earlier
// program object of this process): it ends as at shut-down, and the new studio gets its own.
CmObject* ZSPMixerDevice::createForStudio(CmObject* studio) {
    auto* into = dynamic_cast<PStudio*>(studio);
    if (theMixer != nullptr && into != nullptr && into->findDeviceByName(deviceName) != theMixer) shutDown();
    if (theMixer != nullptr) return nullptr;
    startUp();
    mixerHeldByGlobal = false;
    return theMixer;
}

void ZSPMixerDevice::connectHost() {
    if (fxDevice) return;
    fxDevice.reset(ZSPHostLink::current().createEffectsDevice());
    if (PStudio* studio = PStudio::get(); studio != nullptr && fxDevice)
        studio->addDevice(fxDevice.get(), effectsEntryFlags);
}

bool ZSPMixerDevice::activate() {
    if (UController* controller = UController::get()) {
        controller->addIdleTask(this);
        idleRegistered = true;
    }
    enableChannelMeters(true);
    if (FDefaultPool* pool = FDefaultPool::getGlobal()) {
        std::int32_t stored = 0;
        if (pool->readInt(defaultsSection, meterHoldKey, stored)) meterHoldValue->setValue(stored != 0);
        if (pool->readInt(defaultsSection, meterFastKey, stored)) meterFastValue->setValue(stored != 0);
    }
    meterFallRate = meterFastValue->getValue() != 0 ? fastMeterFall : slowMeterFall;
    return true;
}

bool ZSPMixerDevice::deactivate() {
    if (UController* controller = UController::get(); controller != nullptr && idleRegistered)
        controller->removeIdleTask(this);
    idleRegistered = false;
    enableChannelMeters(false);
    removeParameterFeeder();
    if (FDefaultPool* pool = FDefaultPool::getGlobal()) {
        pool->setInt(defaultsSection, meterHoldKey, meterHoldValue->getValue());
        pool->setInt(defaultsSection, meterFastKey, meterFastValue->getValue());
    }
    return true;
}

void ZSPMixerDevice::enableChannelMeters(bool on) {
    channelMeterUsers += on ? 1 : -1;
}

void ZSPMixerDevice::enableOutputMeters(bool on) {
    outputMeterUsers += on ? 1 : -1;
}

void ZSPMixerDevice::setLoadMeasurement(bool on) {
    loadMeasurementOn = on;
    VE_SetTimetest(on);
}

namespace {

ZSPMixerDevice::WindowMaker mixerWindowMaker { nullptr };
ZSPMixerDevice::WindowMaker masterWindowMaker { nullptr };
ZSPMixerDevice::WindowMaker routingWindowMaker { nullptr };
ZSPMixerDevice::WindowMaker outputsWindowMaker { nullptr };
ZSPMixerDevice::WindowMaker performanceWindowMaker { nullptr };
ZSPMixerDevice::WindowMaker inputsWindowMaker { nullptr };
ZSPMixerDevice::InputsRebuilder inputsWindowRebuilder { nullptr };
ZSPMixerDevice::RackMaker effectRackMaker { nullptr };
ZSPMixerDevice::RackRefresher effectRackRefresher { nullptr };

}  // namespace

void ZSPMixerDevice::setMixerWindowMaker(WindowMaker maker) {
    mixerWindowMaker = maker;
}

void ZSPMixerDevice::setMasterWindowMaker(WindowMaker maker) {
    masterWindowMaker = maker;
}

void ZSPMixerDevice::setRoutingWindowMaker(WindowMaker maker) {
    routingWindowMaker = maker;
}

void ZSPMixerDevice::setOutputsWindowMaker(WindowMaker maker) {
    outputsWindowMaker = maker;
}

void ZSPMixerDevice::setPerformanceWindowMaker(WindowMaker maker) {
    performanceWindowMaker = maker;
}

void ZSPMixerDevice::setInputsWindowMaker(WindowMaker maker, InputsRebuilder rebuilder) {
    inputsWindowMaker = maker;
    inputsWindowRebuilder = rebuilder;
}

void ZSPMixerDevice::rebuildInputsWindow() {
    if (inputsWindowRebuilder != nullptr) inputsWindowRebuilder();
}

void ZSPMixerDevice::setEffectRackMaker(RackMaker maker, RackRefresher refresher) {
    effectRackMaker = maker;
    effectRackRefresher = refresher;
}

void ZSPMixerDevice::refreshEffectRack(UWindow* window) {
    if (effectRackRefresher != nullptr) effectRackRefresher(window);
}

CmObject* ZSPMixerDevice::openWindow(int kind) {
    if (kind == inputsWindow) return inputsWindowMaker != nullptr ? inputsWindowMaker(this) : nullptr;
    if (kind == sendEffectsWindow || kind == masterEffectsWindow || kind == instrumentsWindow)
        return effectRackMaker != nullptr ? effectRackMaker(this, kind) : nullptr;
    if (kind == mixerWindow) return mixerWindowMaker != nullptr ? mixerWindowMaker(this) : nullptr;
    if (kind == masterWindow) return masterWindowMaker != nullptr ? masterWindowMaker(this) : nullptr;
    if (kind == routingWindow) return routingWindowMaker != nullptr ? routingWindowMaker(this) : nullptr;
    if (kind == outputsWindow) return outputsWindowMaker != nullptr ? outputsWindowMaker(this) : nullptr;
    if (kind == performanceWindow) return performanceWindowMaker != nullptr ? performanceWindowMaker(this) : nullptr;
    if (kind != channelSettingsWindow) return nullptr;
    ZSPChannel* channel = getSelectedChannel(0);
    if (channel == nullptr) return nullptr;
    ZSPChannel::SettingsWindows* windows = ZSPChannel::getSettingsWindows();
    CmObject* open = windows != nullptr ? windows->first() : nullptr;
    if (open == nullptr) return channel->openWindow(ZSPChannel::settingsKind);
    windows->show(open, channel);
    return open;
}

CmObject* ZSPMixerDevice::openPanel(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(panels))) return nullptr;
    return openWindow(panels[index].window);
}

void ZSPMixerDevice::addPanelMakers(PStudio* studio) {
    for (std::size_t i = 0; i < std::size(panels); ++i) studio->addPanelMaker(panels[i].name, this, panelOpeners[i]);
}

int ZSPMixerDevice::countSubmixerChannels() const {
    int count = 0;
    for (int i = 0; i < getNumChannels(); ++i) {
        const ZSPChannel* channel = channelAt(i);
        if (channel != nullptr && (channel->getKind() & ZSPChannel::submixerKind)) count += channel->isStereo() ? 2 : 1;
    }
    return count;
}

ZSPChannel* ZSPMixerDevice::createChannel(int routingWord, bool group, bool stereo) {
    if (group && countSubmixerChannels() + (stereo ? 2 : 1) > maxSubmixerChannels) return nullptr;
    // The engine numbers audio channels 0..501: a 503rd would take the first submixer's number.
    if (!group && audioChannelCount >= maxAudioChannels) return nullptr;
    auto* channel = new ZSPChannel(newChannelName, this, routingWord, stereo);
    if (group && !(channel->getKind() & ZSPChannel::submixerKind)) channel->setKind(ZSPChannel::submixerKind);
    if (!group) channel->setKind(ZSPChannel::audioKind);
    channel->setPositionNumber(static_cast<std::uint32_t>(routingWord));
    {
        // The parameter feeder walks the channel list under the lock.
        const FLockHolder hold(deviceLock);
        insertChannelSorted(channel);
        if (!group) ++audioChannelCount;
    }
    if (group) nameNewGroupChannel(channel);
    // Every channel takes part in the studio's solo: soloing one silences the others.
    if (PStudio* studio = PStudio::get()) studio->addSoloMember(channel->getSoloState());
    if (ZSPChannel* first = channelAt(0)) {
        first->getParameter(ZSPChannel::selectId)->setValue(1);
        selectedChannelValue->setValue(0);
    }
    channel->clearModified();
    changed(channelsChanged);
    return channel;
}

void ZSPMixerDevice::nameNewGroupChannel(ZSPChannel* channel) {
    int groups = 0;
    for (int i = 0; i < getNumChannels(); ++i)
        if (channelAt(i)->getKind() & ZSPChannel::submixerKind) ++groups;
    char name[64] {};
    std::snprintf(name, sizeof name, "%s %02d", getTranslatedString(&groupChannelTitle), groups);
    channel->setName(name);
}

bool ZSPMixerDevice::removeChannel(ZSPChannel* channel) {
    const int position = indexOfChannel(channel);
    if (position < 0) return true;
    eqBeforeAllOff.erase(channel);
    savedReads.erase(channel);
    channel->closeSettingsWindow();
    if (PStudio* studio = PStudio::get()) studio->removeSoloMember(channel->getSoloState());
    {
        const FLockHolder hold(deviceLock);
        if (!(channel->getKind() & ZSPChannel::submixerKind)) --audioChannelCount;
        PDevice::removeChannel(position);
    }
    changed(channelsChanged);
    return true;
}

void ZSPMixerDevice::selectChannel(ZSPChannel* channel, bool extend) {
    const int position = indexOfChannel(channel);
    if (position < 0) return;
    selectedChannelValue->setValue(position);
    for (int i = 0; i < getNumChannels(); ++i) {
        UValue* select = channelAt(i)->getParameter(ZSPChannel::selectId);
        if (i == position)
            select->setValue(1);
        else if (!extend)
            select->setValue(0);
    }
    channel->showInOpenSettingsWindow();
}

ZSPChannel* ZSPMixerDevice::getSelectedChannel(int n) const {
    for (int i = 0; i < getNumChannels(); ++i) {
        ZSPChannel* channel = channelAt(i);
        if (channel->getParameterValue(ZSPChannel::selectId) != 0 && n-- == 0) return channel;
    }
    return nullptr;
}

int ZSPMixerDevice::indexOfChannel(const ZSPChannel* channel) const {
    for (int i = 0; i < getNumChannels(); ++i)
        if (getChannel(i) == channel) return i;
    return -1;
}

ZSPChannel* ZSPMixerDevice::channelAt(int position) const {
    return dynamic_cast<ZSPChannel*>(getChannel(position));
}

void ZSPMixerDevice::getChannelName(int position, CmText& text) const {
    const ZSPChannel* channel = channelAt(position);
    text.assign(channel != nullptr ? channel->getNameText().getChars() : "");
}

int ZSPMixerDevice::handleMessage(FMessage* message) {
    if (message == nullptr || !message->isId(idleMessage)) return 0;
    idleTick();
    return 1;
}
