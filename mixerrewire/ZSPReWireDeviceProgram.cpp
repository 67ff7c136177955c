// ZSPReWireDevice: ReWire for the whole program - discovery at start-up, the active
// devices the engine drives, activation, the quit check and the mixer's solo.

#include "mixerrewire/ZSPReWireDevice.h"

#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "collect/FTerminator.h"
#include "devices/PStudio.h"
#include "gui/application/UController.h"
#include "gui/windows/UAlert.h"
#include "mixerrewire/ZSPReWireInput.h"
#include "platform/rewire/ReWire.h"
#include "transport/TGTransport.h"
#include "zspdll/VE.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPDeck.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

bool rewireProgramOpen = false;
// Every device discovery made (GUI thread); the studio owns them.
std::vector<ZSPReWireDevice*> rewireProgramDevices;
// The devices the engine drives, in activation order; changed only under the audio lock.
std::vector<ZSPReWireDevice*> rewireActiveDevices;
constexpr std::size_t rewireActiveGrowth = 5;
int rewireSoloDepth = 0;

class RewireAudioLock {
public:
    RewireAudioLock() { VE_lockAudioProcessing(1); }
    ~RewireAudioLock() { VE_lockAudioProcessing(0); }
    RewireAudioLock(const RewireAudioLock&) = delete;
    RewireAudioLock& operator=(const RewireAudioLock&) = delete;
};

CmObject* rewireMakePanel(void* device) {
    return static_cast<ZSPReWireDevice*>(device)->openWindow(ZSPReWireDevice::windowKind);
}

int rewireKnownDevices = 0;

// Looks for devices that came after the start, at the program's idle time.
class RewireDiscovery : public CmObject {
public:
    int handleMessage(FMessage* message) override {
        if (message == nullptr || !message->isId(ZSPReWireDevice::idleMessage)) return 0;
        const auto now = std::chrono::steady_clock::now();
        if (now - last < std::chrono::duration<double>(ZSPReWireDevice::discoveryPeriod)) return 1;
        last = now;
        ZSPReWireDevice::discoverNew();
        return 1;
    }

private:
    std::chrono::steady_clock::time_point last {};
};

RewireDiscovery rewireDiscovery;

const FInitializer rewireStartUp(&ZSPReWireDevice::startUp, ZSPReWireDevice::startUpHookName,
                                 ZSPReWireDevice::startUpPredecessor);
const FTerminator rewireShutDown(&ZSPReWireDevice::shutDown, ZSPReWireDevice::startUpHookName);

class RewireSoloGuard {
public:
    RewireSoloGuard() : first(rewireSoloDepth == 0) { ++rewireSoloDepth; }
    ~RewireSoloGuard() { --rewireSoloDepth; }
    RewireSoloGuard(const RewireSoloGuard&) = delete;
    RewireSoloGuard& operator=(const RewireSoloGuard&) = delete;
    bool entered() const { return first; }

private:
    bool first { false };
};

}  // namespace

bool ZSPReWireDevice::startUp() {
    rewire::OpenInfo open;
    if (RWM2Open(&open) != 1) return true;
    rewireProgramOpen = true;
    rewireKnownDevices = 0;
    discoverNew();
    if (UController* controller = UController::get()) controller->addIdleTask(&rewireDiscovery);
    return true;
}

// The library keeps a device's index once it listed it, so the indices below the count
// already seen name the devices the studio has.
int ZSPReWireDevice::discoverNew() {
    if (!rewireProgramOpen) return 0;
    int count = 0;
    if (RWM2GetDeviceCount(&count) != 1 || count <= rewireKnownDevices) return 0;
    PStudio* studio = PStudio::get();
    auto record = std::make_unique<rewire::DeviceInfo>();
    int added = 0;
    for (int index = rewireKnownDevices; index < count; ++index) {
        *record = rewire::DeviceInfo {};
        if (RWM2GetDeviceInfo(index, record.get()) != 1) continue;
        auto* device = new ZSPReWireDevice(index, *record);
        ++added;
        if (studio != nullptr) {
            studio->addDevice(device, studioFlags);
            studio->addPanelMaker(device->getNameText().getChars(), device, &rewireMakePanel);
        }
        // The studio holds its own reference; without one the device has no owner.
        device->release();
    }
    rewireKnownDevices = count;
    return added;
}

bool ZSPReWireDevice::shutDown() {
    if (!rewireProgramOpen) return true;
    if (UController* controller = UController::get()) controller->removeIdleTask(&rewireDiscovery);
    int ok = 0;
    if (RWM2IsCloseOK(&ok) == 1 && ok != 0) {
        RWM2Close();
        rewireProgramOpen = false;
    }
    return true;
}

bool ZSPReWireDevice::isReWireOpen() {
    return rewireProgramOpen;
}

int ZSPReWireDevice::getActiveCount() {
    return static_cast<int>(rewireActiveDevices.size());
}

// ---- The device in the program's lists -------------------------------------------------------

void ZSPReWireDevice::registerWithProgram() {
    rewireProgramDevices.push_back(this);
}

ZSPReWireDevice::~ZSPReWireDevice() {
    if (handle != 0) deactivate();
    std::erase(rewireProgramDevices, this);
    dropTracks();
}

void ZSPReWireDevice::refreshEverySubmixer() {
    for (ZSPReWireDevice* device : rewireProgramDevices) device->refreshSubmixers();
}

bool ZSPReWireDevice::activate() {
    *driveIn = rewire::DriveIn {};
    *driveOut = rewire::DriveOut {};
    setUpBuffers();
    if (handle == 0 && RWM2OpenDevice(rewireIndex, &handle) != 1) handle = 0;
    if (handle != 0 && !listening) {
        listening = true;
        if (TGTransport* transport = TGTransport::get()) {
            transport->addListener(&transportPart);
            timer = transport->addScheduledCallback(&timerPart, 0, callbackPeriod, 0, false);
        }
        if (UController* controller = UController::get()) controller->addIdleTask(this);
        {
            const RewireAudioLock hold;
            if (rewireActiveDevices.size() == rewireActiveDevices.capacity())
                rewireActiveDevices.reserve(rewireActiveDevices.size() + rewireActiveGrowth);
            rewireActiveDevices.push_back(this);
            if (rewireActiveDevices.size() == 1) VE_addProcess(&ZSPReWireDevice::engineProcess);
        }
        if (TGTransport* transport = TGTransport::get()) {
            transport->addDependent(this);
            update(transport, 1);
        }
    }
    rescan();
    return true;
}

bool ZSPReWireDevice::deactivate() {
    if (handle == 0) return true;
    closeAllChannels();
    TGTransport* transport = TGTransport::get();
    if (transport != nullptr && timer != nullptr) transport->removeScheduledCallback(timer);
    timer = nullptr;
    if (transport != nullptr) transport->removeDependent(this);
    {
        const RewireAudioLock hold;
        if (rewireActiveDevices.size() == 1 && rewireActiveDevices.front() == this)
            VE_removeProcess(&ZSPReWireDevice::engineProcess);
        std::erase(rewireActiveDevices, this);
    }
    int ok = 0;
    if (RWM2IsCloseDeviceOK(handle, &ok) == 1 && ok != 0) RWM2CloseDevice(handle);
    handle = 0;
    {
        const RewireAudioLock hold;
        inputEvents = {};
        outputEvents = {};
        driveIn->events = rewire::EventBuffer {};
        driveOut->events = rewire::EventBuffer {};
    }
    if (UController* controller = UController::get()) controller->removeIdleTask(this);
    if (transport != nullptr) transport->removeListener(&transportPart);
    listening = false;
    dropTracks();
    return true;
}

void ZSPReWireDevice::engineProcess(int running) {
    if (const ZSPDeck* deck = ZSPDeck::global(); deck != nullptr && deck->getPreviewState() != ZSPDeck::previewNone)
        return;
    const int size = VE_getBlockSize();
    for (ZSPReWireDevice* device : rewireActiveDevices)
        if (device->blockSize.load(std::memory_order_acquire) == size) device->driveBlock(running != 0);
}

void ZSPReWireDevice::engineReconfigured() {
    for (ZSPReWireDevice* device : std::vector<ZSPReWireDevice*>(rewireActiveDevices))
        if (device->blockSize.load(std::memory_order_acquire) != VE_getBlockSize()) device->setUpBuffers();
}

// ---- Quit check ---------------------------------------------------------------------------------

bool ZSPReWireDevice::canQuit() {
    for (ZSPReWireDevice* device : std::vector<ZSPReWireDevice*>(rewireProgramDevices))
        if (!device->allowsQuit()) return false;
    return true;
}

bool ZSPReWireDevice::allowsQuit() {
    int checked = handle;
    const bool openedForCheck = checked == 0;
    if (openedForCheck && RWM2OpenDevice(rewireIndex, &checked) != 1) return true;
    int launched = 0;
    const bool running = RWM2IsPanelAppLaunched(checked, &launched) == 1 && launched != 0;
    if (openedForCheck) RWM2CloseDevice(checked);
    if (!running) return true;
    const char* name = info->name;
    std::vector<char> text(std::char_traits<char>::length(quitAlertFormat) + 2 * sizeof info->name);
    std::snprintf(text.data(), text.size(), quitAlertFormat, name, name);
    UAlert::show(text.data());
    return false;
}

// ---- Solo and channel lookup --------------------------------------------------------------------

namespace {

// The engine mixer hands a user's solo of a ReWire channel to the devices.
const bool rewireSoloHookInstalled = (ZSPChannel::setReWireSoloHook(&ZSPReWireDevice::soloChanged), true);
// ... and asks them which channel a ReWire channel is, for its identity key.
const bool rewireLookUpHookInstalled = (ZSPChannel::setReWireLookUpHook(&ZSPReWireDevice::lookUpChannel), true);

}  // namespace

bool ZSPReWireDevice::soloChanged(ZSPChannel* channel, bool on) {
    const RewireSoloGuard guard;
    if (!guard.entered() || channel == nullptr) return false;
    for (ZSPReWireDevice* device : rewireActiveDevices) {
        const bool owns = std::any_of(device->channels.begin(), device->channels.end(),
                                      [channel](const ChannelRecord& record) { return record.engine == channel; });
        if (!owns) continue;
        FSharedHolder<FMessage> message(new FMessage(on ? soloOnMessage : soloOffMessage));
        for (int i = 0; i < device->getNumInputs(); ++i) device->getInput(i)->forwardMessage(message.get());
        return true;
    }
    return false;
}

void ZSPReWireDevice::soloChannels(bool on) {
    const RewireSoloGuard guard;
    if (!guard.entered()) return;
    PStudio* studio = PStudio::get();
    if (studio == nullptr) return;
    for (const ChannelRecord& record : channels)
        if (record.open && record.half == 0 && record.engine != nullptr)
            studio->setSolo(record.engine->getSoloState(), on);
}

std::int32_t ZSPReWireDevice::lookUpChannel(const ZSPChannel* channel) {
    for (const ZSPReWireDevice* device : rewireActiveDevices)
        for (std::size_t c = 0; c < device->channels.size(); ++c)
            if (channel != nullptr && device->channels[c].engine == channel)
                return static_cast<std::int32_t>(c) | (device->rewireIndex << 24);
    return -1;
}
