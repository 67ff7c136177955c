#include "zspmixer/ZSPDeck.h"
#include "zspmixer/ZSPPreviewSource.h"
#include "zspmixer/ZSPPreviewer.h"
#include "zspmixer/ZSPSetupView.h"

#include "aoperator/AOperatorContainer.h"
#include "aoperator/AOperatorGraph.h"
#include "collect/CmString.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "collect/FTerminator.h"
#include "devices/PDeviceDescription.h"
#include "devices/PRecordedTakes.h"
#include "devices/PStudio.h"
#include "graphed/GPreferenceManager.h"
#include "gui/application/UApplication.h"
#include "gui/application/UController.h"
#include "gui/windows/UAlert.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "storage/FFileSystem.h"
#include "transport/TGTransport.h"
#include "transport/TransportDevice.h"
#include "zspdll/VE.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPGainTable.h"
#include "zspmixer/ZSPHostLink.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPRecordFile.h"
#include "zspmixer/ZSPSyncLink.h"

#include <algorithm>
#include <cstring>
#include <utility>

TARVEX_DEFINE_CLASS(ZSPDeck, PAudioDevice, 0)

namespace {

ZSPDeck* theDeck { nullptr };
// A deck a stored device list made again belongs to the studio alone: it goes with that
// studio, and the global forgets it then.
bool deckHeldByGlobal { true };
constexpr std::uint32_t deckEntryFlags { PDeviceDescription::fixedFlag };
constexpr int clockSourceRoom { 16 };
constexpr int preloadBaseSeconds { 2 };
constexpr double scrubScale { 100.0 };

const FInitializer deckStartUp(&ZSPDeck::startUp, ZSPDeck::startUpHookName, ZSPMixerDevice::startUpHookName);
const FTerminator deckShutDown(&ZSPDeck::shutDown, ZSPDeck::startUpHookName);

}  // namespace

ZSPDeck::ZSPDeck() : PAudioDevice(deviceName, channelCount) {
    if (theDeck == nullptr) theDeck = this;
    setRecordFileType(broadcastWaveFile);
    setFileSystem(FFileSystem::getCurrent());
    if (UController* controller = UController::get()) {
        controller->addIdleTask(this);
        idleRegistered = true;
    }
    previewer = new ZSPPreviewer(this);
    previewSource = std::make_unique<ZSPPreviewSource>(*this, *previewer);
    segments.setSourceRatePort(previewSource.get());
    reference.word = &referenceWord;
    if (PStudio* studio = PStudio::get()) {
        studio->registerDataHandler(this, "PAudioClip");
        studio->registerPreviewer(previewer, "PAudioClip");
    }
}

ZSPDeck::~ZSPDeck() {
    activateClock(false);
    if (PStudio* studio = PStudio::get()) studio->unregisterPreviewer(previewer);
    segments.setSourceRatePort(nullptr);
    previewSource.reset();
    previewer->release();
    if (idleRegistered)
        if (UController* controller = UController::get()) controller->removeIdleTask(this);
    if (theDeck == this) theDeck = nullptr;
}

ZSPDeck* ZSPDeck::global() {
    return theDeck;
}

bool ZSPDeck::startUp() {
    PStudio::registerDeviceKind(deviceName, 1, &createForStudio);
    // A killed run leaves its next takes' headers: the projects' clean-up knows them by this.
    PRecordedTakes::setNoSamplesTest(&ZSPRecordFile::holdsNoFrames);
    if (theDeck != nullptr) return true;
    deckHeldByGlobal = true;
    new ZSPDeck;
    if (PStudio* studio = PStudio::get()) studio->addDevice(theDeck, deckEntryFlags);
    if (FDefaultPool* pool = FDefaultPool::getGlobal()) {
        FDefaults* section = pool->getSection(preferencesSection, 0);
        if (section != nullptr && section->isEmpty()) {
            section->setInt(recordFileTypeKey, broadcastWaveFile);
            section->setInt(delayCompensationKey, 1);
            section->setInt(autoMonitoringKey, 0);
            section->setInt(recordImagesKey, 1);
        }
    }
    registerPreferences(GPreferenceManager::getGlobal());
    return true;
}

// Made as at start, in the studio with its flags; the global's reference goes to the caller.
// A deck outside the studio outlived the studio it was made for (an earlier program object
// of this process): it ends as at shut-down, and the new studio gets its own.
CmObject* ZSPDeck::createForStudio(CmObject* studio) {
    auto* into = dynamic_cast<PStudio*>(studio);
    if (theDeck != nullptr && into != nullptr && into->findDeviceByName(deviceName) != theDeck) shutDown();
    if (theDeck != nullptr) return nullptr;
    startUp();
    deckHeldByGlobal = false;
    return theDeck;
}

// The studio keeps the device it was given; the global's own reference goes here.
bool ZSPDeck::shutDown() {
    if (ZSPDeck* deck = std::exchange(theDeck, nullptr)) {
        deck->deactivate();
        if (deckHeldByGlobal) deck->release();
    }
    return true;
}

ZSPMixerDevice* ZSPDeck::mixer() const {
    return ZSPMixerDevice::global();
}

std::int32_t ZSPDeck::readSetting(const char* key, std::int32_t fallback) const {
    std::int32_t value = fallback;
    if (const PStudio* studio = PStudio::get(); studio && studio->readIntSetting(deviceName, key, value)) return value;
    return fallback;
}

std::string ZSPDeck::readTextSetting(const char* key) const {
    const PStudio* studio = PStudio::get();
    CmObject* stored = studio ? studio->readObjectSetting(deviceName, key) : nullptr;
    if (!stored || !stored->isKindOf("CmString")) return {};
    return static_cast<CmString*>(stored)->getChars();
}

void ZSPDeck::showAlert(const char* text) {
    UAlert::show(text);
}

void ZSPDeck::alertFailure() {
    if (!engine.getAlertText().empty()) showAlert(engine.getAlertText().c_str());
}

int ZSPDeck::handleMessage(FMessage* message) {
    if (message && message->isId(idleMessage)) {
        idleTick();
        return 1;
    }
    if (message && message->isNamed(clockActivateMessage)) return activateClock(true), 1;
    if (message && message->isNamed(clockDeactivateMessage)) return activateClock(false), 1;
    if (message && message->isNamed(syncActivateMessage)) return setTimecodeSync(true), 1;
    if (message && message->isNamed(syncDeactivateMessage)) return setTimecodeSync(false), 1;
    return PAudioDevice::handleMessage(message);
}

CmObject* ZSPDeck::openWindow(int kind) {
    return kind == setupViewKind ? new ZSPSetupView(this) : PAudioDevice::openWindow(kind);
}

void ZSPDeck::readMemorySettings() {
    std::int32_t memory = 0;
    std::int32_t size = 0;
    const PStudio* studio = PStudio::get();
    const bool hasMemory = studio && studio->readIntSetting(deviceName, channelMemoryKey, memory);
    const bool hasSize = studio && studio->readIntSetting(deviceName, diskBufferSizeKey, size);
    settings.readMemory(hasMemory ? std::optional<int>(memory) : std::nullopt,
                        hasSize ? std::optional<int>(size) : std::nullopt);
}

bool ZSPDeck::activate() {
    if (engine.isOpen()) return true;
    readMemorySettings();
    setPortCount(ZSPChannelLayout::minPortPairs);
    if (const std::string driver = readTextSetting(driverKey); !driver.empty()) engine.setDriverChoice(driver);
    PAudioDevice::activate();
    const bool opened = open();
    buildOperatorGraph(TGTransport::get());
    if (!opened) return false;
    applyOptions();
    if (TGTransport* transport = TGTransport::get()) {
        transport->addListener(this);
        transport->addRecordListener(this);
        listening = true;
    }
    if (TransportDevice* device = TransportDevice::get()) device->setClockDevice(this);
    if (ZSPMixerDevice* device = mixer()) device->installParameterFeeder();
    reconfigure(true);
    sendMixerMaster();
    return true;
}

bool ZSPDeck::open() {
    const bool opened = engine.open(settings, portCount, 0);
    alertFailure();
    if (!opened) return false;
    VE_install_feeder(&ZSPDeck::feeder);
    VE_set_reference(&reference);
    VE_setRecordCallback(&ZSPDeck::recordCallback);
    VE_setAudioProcess(-2, 1);
    setEngineSampleRate(getSampleRate());
    setRecordBits(getRecordBits());
    renewRecordFiles(-1);
    return true;
}

// The host has built its output bus table from the driver's ports by now; the mixer's
// master, port levels and routes go to the engine on top of it.
void ZSPDeck::sendMixerMaster() {
    if (ZSPMixerDevice* device = mixer()) device->sendMasterToEngine();
}

bool ZSPDeck::deactivate() {
    if (!engine.isOpen()) return false;
    if (AOperatorContainer* graph = AOperatorContainer::instance()) graph->suspend();
    if (TransportDevice* device = TransportDevice::get()) device->setClockDevice(nullptr);
    if (TGTransport* transport = TGTransport::get(); transport && listening) {
        transport->removeRecordListener(this);
        transport->removeListener(this);
    }
    listening = false;
    for (int i = 0; i < channelCount; ++i) discardRecordFile(i);
    VE_lockAudioProcessing(1);
    destroyOperatorGraph();
    VE_lockAudioProcessing(0);
    close();
    return true;
}

void ZSPDeck::close() {
    if (syncLink != nullptr && engine.isOpen()) syncLink->leave();
    if (previewState.load() != previewNone) previewer->stop();
    VE_set_reference(nullptr);
    if (ZSPMixerDevice* device = mixer()) device->removeParameterFeeder();
    VE_install_feeder(nullptr);
    VE_setRecordCallback(nullptr);
    engine.close();
    segments.releaseMemoryBlocks(true);
    running.store(false);
}

bool ZSPDeck::switchDriver(const std::string& name) {
    if (!engine.isOpen()) return activate();
    TGTransport* transport = TGTransport::get();
    const bool ran = running.load();
    if (transport) {
        transport->stop();
        // Without its clock the transport carries out nothing to wait for.
        if (transport->getClock()) transport->waitForCommands();
        transport->lock();
    }
    VE_stop();
    VE_lockAudioProcessing(1);
    const bool switched = engine.switchDriver(name, 0);
    if (switched) {
        readMemorySettings();
        VE_setIoMemory(settings.diskBuffersFor(portCount), settings.getDiskBufferSize());
        applyOptions();
        reconfigure(false);
        sendMixerMaster();
    }
    VE_lockAudioProcessing(0);
    if (transport) transport->unlock();
    if (switched)
        restartTransport(ran);
    else
        alertFailure();
    return switched;
}

void ZSPDeck::restartTransport(bool run) {
    TGTransport* transport = TGTransport::get();
    if (!transport) return;
    transport->forceLocate(transport->getPosition());
    if (run) transport->start();
}

// A locate to where the transport stands already is dropped by the transport, yet the
// players must queue again and the engine must ask the feeder again from there.
void ZSPDeck::relocateTransport() {
    TGTransport* transport = TGTransport::get();
    if (!transport) return;
    if (transport->getRequestedState() == TGTransport::running)
        transport->relocate();
    else
        transport->forceLocate(transport->getPosition());
}

void ZSPDeck::releaseFiles() {
    const TGTransport* transport = TGTransport::get();
    ranBeforeRelease = transport && transport->getRequestedState() == TGTransport::running;
    VE_releaseFile(0);
}

void ZSPDeck::reacquireFiles() {
    restartTransport(ranBeforeRelease);
    ranBeforeRelease = false;
}

bool ZSPDeck::suspend(bool applicationSwitch) {
    if (!applicationSwitch || !releaseHardware || !engine.isOpen()) return true;
    wasRunning = running.load();
    if (TGTransport* transport = TGTransport::get()) {
        transport->stop();
        // Without its clock the transport carries out nothing to wait for.
        if (transport->getClock()) transport->waitForCommands();
    }
    VE_suspendQORNDriver();
    return true;
}

bool ZSPDeck::resume(bool applicationSwitch) {
    if (!applicationSwitch || !releaseHardware || !engine.isOpen()) return true;
    VE_resumeQORNDriver(0);
    restartTransport(wasRunning);
    return true;
}

void ZSPDeck::applyOptions() {
    applyClockSource();
    applyDirectMonitor();
    // A driver opened anew does not read timecode until it is told again.
    if (timecodeSync) VE_setQORNTimeCodeRead(0, 1);
    VE_setInsertsLatencyCompensation(delayCompensation ? 1 : 0);
    releaseHardware = readSetting(releaseHardwareKey, 0) != 0;
    std::int32_t engineRate = 0;
    VE_getSampleRates(&engineRate, 1);
    applyExpertOptions(engineRate);
    if (engineRate != static_cast<std::int32_t>(getSampleRate())) setEngineSampleRate(getSampleRate());
}

void ZSPDeck::applyExpertOptions(double engineRate) {
    const int priority = readSetting(audioPriorityKey, 2);
    const int preload = readSetting(preloadKey, 0);
    const bool unbufferedWrite = readSetting(unbufferedWriteKey, 0) != 0;
    const bool unbufferedRead = readSetting(unbufferedReadKey, 1) != 0;
    const bool lowerLatency = readSetting(lowerLatencyKey, 1) != 0;
    const bool multiProcessing = readSetting(multiProcessingKey, 1) != 0;
    VE_setFileCacheOptions(!unbufferedRead, !unbufferedWrite);
    VE_setAudioPriority(priority);
    VE_setPreload(static_cast<std::int64_t>((preload + preloadBaseSeconds) * engineRate));
    VE_forceAudioThread(lowerLatency ? 0 : 1);
    const bool threaded = VE_enableThreadedProcessing(multiProcessing ? 1 : 0) >= 1 && multiProcessing;
    if (ZSPMixerDevice* device = mixer()) device->setLoadMeasurement(threaded);
}

void ZSPDeck::applyClockSource() {
    int index = 0;
    if (const std::string wanted = readTextSetting(clockSourceKey); !wanted.empty()) {
        VE_ClockSource sources[clockSourceRoom] {};
        const int count = std::min(VE_getClockSources(sources, clockSourceRoom), clockSourceRoom);
        for (int i = 0; i < count; ++i) {
            if (wanted != sources[i].name) continue;
            index = i;
            break;
        }
    }
    VE_setClockSource(index);
}

void ZSPDeck::applyDirectMonitor() {
    VE_setQORNMonitor(readSetting(directMonitorKey, 1));
}

void ZSPDeck::setSampleRate(float rate) {
    if (engine.isOpen())
        setEngineSampleRate(rate);
    else
        PAudioDevice::setSampleRate(rate);
}

bool ZSPDeck::setEngineSampleRate(double rate) {
    const int accepted = VE_setSampleRate(static_cast<int>(rate));
    std::int32_t actual = 0;
    VE_getSampleRates(&actual, 1);
    if (actual <= 0) actual = static_cast<std::int32_t>(rate);
    segments.setSampleRate(actual);
    PAudioDevice::setSampleRate(static_cast<float>(actual));
    if (TGTransport* transport = TGTransport::get()) transport->setSampleRate(static_cast<float>(actual));
    relocateTransport();
    ZSPHostLink::current().engineOpened();
    return accepted != 0 && actual == static_cast<std::int32_t>(rate);
}

std::vector<int> ZSPDeck::getSampleRates() const {
    std::vector<int> rates;
    for (int k = 1; k <= getSampleRateCount(); ++k) rates.push_back(getSampleRateAt(k));
    return rates;
}

int ZSPDeck::getSampleRateCount() const {
    return ZSPDeckSettings::rateCount(VE_getSampleRates(nullptr, 0));
}

int ZSPDeck::getSampleRateAt(int index) const {
    return ZSPDeckSettings::rateAt(VE_getSampleRates(nullptr, 0), index);
}

void ZSPDeck::applyPreference(const char* key, int value) {
    const std::string name(key);
    if (name == recordFileTypeKey) {
        recordFileTypeIndex = std::clamp(value, 0, static_cast<int>(broadcastWaveFile));
        setRecordFileType(recordFileTypeIndex);
        renewRecordFiles(-1);
    } else if (name == panLawKey) {
        ZSPGainTable::instance().setPanMode(value);
        if (UApplication* program = UApplication::get()) program->setPanMode(ZSPGainTable::instance().getPanMode());
        if (ZSPMixerDevice* mixer = ZSPMixerDevice::global())
            for (int i = 0; i < mixer->getNumChannels(); ++i) mixer->channelAt(i)->announcePan();
    } else if (name == delayCompensationKey) {
        delayCompensation = value != 0;
        VE_setInsertsLatencyCompensation(value != 0 ? 1 : 0);
        if (AOperatorContainer* graph = AOperatorContainer::instance()) {
            graph->suspend();
            graph->resume();
        }
    } else if (name == scrubResponseKey) {
        VE_setScrubResponse(std::clamp(value, minScrubResponse, maxScrubResponse) / scrubScale);
    } else if (name == autoMonitoringKey) {
        setAutoMonitoring(value);
    } else if (name == peakHoldKey) {
        if (ZSPMixerDevice* mixer = ZSPMixerDevice::global()) mixer->setMeterHoldTime(value);
    } else if (name == recordImagesKey) {
        createImagesDuringRecord = value != 0;
    }
}

int ZSPDeck::preferenceValue(const char* key) const {
    const std::string name(key);
    if (name == recordFileTypeKey) return recordFileTypeIndex;
    if (name == panLawKey) return ZSPGainTable::instance().getPanMode();
    if (name == delayCompensationKey) return delayCompensation ? 1 : 0;
    if (name == scrubResponseKey) return static_cast<int>(VE_getScrubResponse() * scrubScale + 0.5);
    if (name == autoMonitoringKey) return autoMonitoring;
    if (name == recordImagesKey) return createImagesDuringRecord ? 1 : 0;
    if (name == peakHoldKey) {
        const ZSPMixerDevice* mixer = ZSPMixerDevice::global();
        return mixer ? mixer->getMeterHoldTime() : ZSPMixerDevice::defaultMeterHoldMilliseconds;
    }
    return 0;
}

void ZSPDeck::setAutoMonitoring(int mode) {
    autoMonitoring = std::clamp(mode, 0, autoMonitoringModes - 1);
    const TGTransport* transport = TGTransport::get();
    if (autoMonitoring == tapeMachine && (!transport || transport->getRequestedState() != TGTransport::running))
        monitorArmedChannels(false);
}
