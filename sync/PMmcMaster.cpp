#include "sync/PMmcMaster.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "devices/PStudio.h"
#include "midi/PMidiInput.h"
#include "midi/PMidiOutput.h"
#include "midi/PSysexEvent.h"
#include "sync/SyncDeviceStartUp.h"
#include "transport/MachineLocatePending.h"
#include "transport/TGTransport.h"
#include "transport/TransportDevice.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

TARVEX_DEFINE_CLASS(PMmcMaster, PMidiDevice, 0)

namespace {

const FInitializer mmcMasterHook(&PMmcMaster::startUp, PMmcMaster::startUpHookName);

constexpr std::uint8_t deviceIdByte { 2 };
constexpr std::uint8_t sevenBits { 0x7F };
constexpr int hoursPerDay { 24 };
constexpr std::uint8_t deferredPlay[] { 0xF0, 0x7F, 0x7F, 0x06, 0x03, 0xF7 };
constexpr std::uint8_t stopCommand[] { 0xF0, 0x7F, 0x7F, 0x06, 0x01, 0xF7 };

// The rate bits MMC keeps in the hours byte, by timecode kind.
std::uint8_t mmcRateBits(int kind) {
    switch (kind) {
    case TTimeDomain::frames25: return 0x20;
    case TTimeDomain::frames2997:
    case TTimeDomain::frames30: return 0x60;
    case TTimeDomain::dropFrames2997:
    case TTimeDomain::dropFrames30: return 0x40;
    default: return 0x00;
    }
}

void pauseBetweenMmcCommands() {
    std::this_thread::sleep_for(std::chrono::milliseconds(PMmcMaster::cycleGapMilliseconds));
}

}  // namespace

PMmcMaster::PMmcMaster() : PMidiDevice(deviceName) {
    addInput(new PMidiInput(this, inputName, &ignoredInput), false);
    addOutput(new PMidiOutput(this, outputName), false);
}

PMmcMaster::~PMmcMaster() {
    disconnect();
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->removePending(this, nullptr);
}

CmObject* PMmcMaster::clone() const {
    auto* copy = new PMmcMaster();
    copy->deviceId = deviceId;
    copy->machineScrub = machineScrub;
    copy->lastLocated = lastLocated;
    return copy;
}

CmObject* PMmcMaster::createForStudio(CmObject*) {
    return new PMmcMaster();
}

bool PMmcMaster::startUp() {
    return syncdevices::addToStudio(deviceName, &createForStudio, 0);
}

bool PMmcMaster::activate() {
    return PMidiDevice::activate();
}

bool PMmcMaster::deactivate() {
    disconnect();
    return PMidiDevice::deactivate();
}

bool PMmcMaster::reactivate(std::intptr_t ignored) {
    const bool wasConnected = connected;
    disconnect();
    const bool done = PMidiDevice::reactivate(ignored);
    if (wasConnected) connect();
    return done;
}

bool PMmcMaster::connect() {
    if (connected) return true;
    deviceId = allCallId;
    machineScrub = 1;
    if (const PStudio* studio = PStudio::get()) {
        studio->readIntSetting(getNameText().getChars(), deviceIdKey, deviceId);
        studio->readIntSetting(getNameText().getChars(), machineScrubKey, machineScrub);
    }
    // The device ID is a data byte of the message.
    deviceId = std::clamp<std::int32_t>(deviceId, 0, sevenBits);
    if (TransportDevice* transportDevice = TransportDevice::get()) transportDevice->addShuttleClient(this);
    if (TGTransport* transport = TGTransport::get()) transport->addListener(&cycleFollower);
    PMidiDevice::activate();
    rolling = 0;
    connected = true;
    return true;
}

void PMmcMaster::disconnect() {
    if (!connected) return;
    if (TGTransport* transport = TGTransport::get()) transport->removeListener(&cycleFollower);
    if (TransportDevice* transportDevice = TransportDevice::get()) transportDevice->removeShuttleClient(this);
    PMidiDevice::deactivate();
    connected = false;
}

int PMmcMaster::handleMessage(FMessage* message) {
    if (message->isNamed(activateMessage)) {
        rolling = 0;
        connect();
        if (TransportDevice* transportDevice = TransportDevice::get()) transportDevice->setTarget(&commands);
        return 1;
    }
    if (message->isNamed(deactivateMessage)) {
        disconnect();
        if (TransportDevice* transportDevice = TransportDevice::get()) transportDevice->setTarget(nullptr);
        return 1;
    }
    if (message->isNamed(locateMessage)) {
        const auto* time = dynamic_cast<const TTime*>(message->getObjectAttribute(timeAttribute));
        const TGTransport* transport = TGTransport::get();
        const bool playRequested = transport && transport->getRequestedState() == TGTransport::running;
        if (time && machineScrub && !rolling && !playRequested && !time->isEqual(lastLocated)) {
            lastLocated = *time;
            sendLocate(*time);
        }
        return 1;
    }
    if (message->isNamed(cycleReturnMessage)) {
        returnToCycleStart();
        return 1;
    }
    return PMidiDevice::handleMessage(message);
}

// Blocks the GUI thread for the two gaps: the machine takes each command before the next.
void PMmcMaster::returnToCycleStart() {
    if (!rolling) return;
    sendStop();
    pauseBetweenMmcCommands();
    const TGTransport* transport = TGTransport::get();
    sendLocate(transport ? transport->getLeftLocator() : TTime());
    pauseBetweenMmcCommands();
    sendDeferredPlay();
}

PMmcMaster::Locate PMmcMaster::buildLocate(const TTime& time, std::int32_t deviceId) {
    const TGTransport* transport = TGTransport::get();
    int kind = transport ? transport->getTimecodeKind() : TTimeDomain::frames25;
    const std::uint8_t rate = mmcRateBits(kind);
    if (kind < TTimeDomain::frames24 || kind > TTimeDomain::dropFrames30) kind = TTimeDomain::frames24;
    const TTimeDomain domain(kind, 1.0);
    double frames = time.getValueIn(domain);
    if (transport) frames += transport->getStartTime().getValueIn(domain);
    // A time before the machine's zero has no timecode: it goes to zero.
    const TTime whole(domain, std::max(0.0, std::floor(frames)));
    TTimeComponents fields {};
    whole.splitComponents(fields);
    const auto hours = static_cast<std::uint8_t>(fields[0] % hoursPerDay);
    return Locate { 0xF0,
                    0x7F,
                    static_cast<std::uint8_t>(std::clamp<std::int32_t>(deviceId, 0, sevenBits)),
                    0x06,
                    0x44,
                    0x06,
                    0x01,
                    static_cast<std::uint8_t>(hours | rate),
                    static_cast<std::uint8_t>(fields[1] & sevenBits),
                    static_cast<std::uint8_t>(fields[2] & sevenBits),
                    static_cast<std::uint8_t>(fields[3] & sevenBits),
                    0x00,
                    0xF7 };
}

void PMmcMaster::send(const std::uint8_t* bytes, int count) {
    std::uint8_t message[Locate().size()] {};
    count = std::min<int>(count, static_cast<int>(sizeof message));
    std::copy(bytes, bytes + count, message);
    message[deviceIdByte] = static_cast<std::uint8_t>(deviceId & sevenBits);
    PPort* output = getOutput(0);
    if (!output) return;
    auto* event = new PSysexEvent(message, count);
    output->deliver(event);
    event->release();
}

void PMmcMaster::sendDeferredPlay() {
    send(deferredPlay, sizeof deferredPlay);
    machineLocatePending.store(false);
}

void PMmcMaster::sendStop() {
    send(stopCommand, sizeof stopCommand);
}

void PMmcMaster::sendLocate(const TTime& time) {
    const Locate bytes = buildLocate(time, deviceId);
    send(bytes.data(), static_cast<int>(bytes.size()));
    machineLocatePending.store(true);
}

bool PMmcMaster::Commands::start() {
    master.sendDeferredPlay();
    master.rolling = 1;
    return true;
}

bool PMmcMaster::Commands::stop() {
    master.sendStop();
    master.rolling = 0;
    return true;
}

bool PMmcMaster::Commands::locate(const TTime& position) {
    if (!master.rolling) master.sendLocate(position);
    return true;
}

bool PMmcMaster::CycleFollower::cycleJump() {
    if (TGTransport* transport = TGTransport::get()) {
        transport->stop();
        transport->locate(transport->getLeftLocator());
    }
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->post(&master, new FMessage(cycleReturnMessage));
    return true;
}
