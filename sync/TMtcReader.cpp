#include "sync/TMtcReader.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "devices/PStudio.h"
#include "gui/values/UValue.h"
#include "midi/PMidiEvent.h"
#include "midi/PMidiInput.h"
#include "midi/PSysexEvent.h"
#include "storage/FDefaultPool.h"
#include "sync/SyncDeviceStartUp.h"
#include "transport/MachineLocatePending.h"
#include "transport/TGTransport.h"
#include "transport/TRefClock.h"
#include "transport/TTimeDomain.h"
#include "transport/TTimeFormat.h"
#include "transport/TransportDevice.h"

TARVEX_DEFINE_CLASS(TMtcReader, PMidiDevice, 0)

namespace {

const FInitializer mtcReaderHook(&TMtcReader::startUp, TMtcReader::startUpHookName);

constexpr std::uint8_t mtcQuarterFrame { 0xF1 };
constexpr std::uint8_t mtcUniversalRealTime { 0x7F };
constexpr std::uint8_t mtcSysexEnd { 0xF7 };
constexpr std::uint8_t mtcMachineControl { 0x06 };
constexpr std::uint8_t mmcStop { 0x01 };
constexpr std::uint8_t mmcPlay { 0x02 };
constexpr std::uint8_t mmcDeferredPlay { 0x03 };
constexpr std::uint8_t mmcFastForward { 0x04 };
constexpr std::uint8_t mmcRewind { 0x05 };
constexpr std::uint8_t mmcLocate { 0x44 };
constexpr std::uint8_t mmcLocateTarget { 0x01 };
constexpr std::uint8_t mmcFirstCountedCommand { 0x40 };
constexpr std::uint8_t mmcLastCountedCommand { 0x77 };
constexpr int mtcFullFrameLength { 10 };
constexpr int mmcLocateCount { 6 };
constexpr double mtcSecondsPerHour { 3600.0 };
constexpr double mtcFoldAboveSeconds { 3000.0 };
constexpr double mtcEarliestLockSeconds { -0.5 };
constexpr double mtcStandstillBackFrames { 2.0 };

// MTC rate codes: 24, 25, 29.97 drop-frame and 30 frames a second.
constexpr int mtcKindOfRate[4] { TTimeDomain::frames24, TTimeDomain::frames25, TTimeDomain::dropFrames2997,
                                 TTimeDomain::frames30 };

const char* mtcLockText(int kind) {
    switch (kind) {
    case TTimeDomain::frames24: return "Lock 24";
    case TTimeDomain::frames25: return "Lock 25";
    case TTimeDomain::frames2997: return "Lock 29";
    case TTimeDomain::frames30: return "Lock 30";
    case TTimeDomain::dropFrames2997: return "Lock 29d";
    case TTimeDomain::dropFrames30: return "Lock 30d";
    default: return "";
    }
}

double mtcDisplayOffsetSeconds(const TGTransport* transport) {
    return transport ? transport->getDisplayOffset().getValueIn(TTimeDomain::secondsDomain) : 0.0;
}

}  // namespace

TMtcReader::TMtcReader() : PMidiDevice(deviceName) {
    addInput(new PMidiInput(this, inputName, &input), false);
}

TMtcReader::~TMtcReader() {
    if (working) stop();
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->removePending(this, nullptr);
}

bool TMtcReader::startUp() {
    // The reader is not offered as a kind: the program has its one.
    return syncdevices::addToStudio(
        nullptr, [](CmObject*) -> CmObject* { return new TMtcReader(); }, studioFlags);
}

int TMtcReader::handleMessage(FMessage* message) {
    if (message->isNamed(syncOnMessage)) {
        if (!enabled && active) start();
        enabled = true;
        return 0;
    }
    if (message->isNamed(syncOffMessage)) {
        if (enabled && active) stop();
        enabled = false;
        return 0;
    }
    if (message->isNamed(machineCommandMessage)) {
        performMachineCommand(message->getIntAttribute(commandAttribute));
        return 1;
    }
    if (message->isNamed(showPositionMessage)) {
        const auto* time = dynamic_cast<const TTime*>(message->getObjectAttribute(timeAttribute));
        TransportDevice* device = TransportDevice::get();
        if (time && device) device->showPosition(*time);
        return 1;
    }
    return PMidiDevice::handleMessage(message);
}

bool TMtcReader::activate() {
    if (!active) {
        if (enabled) start();
        active = true;
    }
    return true;
}

bool TMtcReader::deactivate() {
    if (active) {
        if (enabled) stop();
        active = false;
    }
    return true;
}

bool TMtcReader::reactivate(std::intptr_t) {
    deactivate();
    return activate();
}

void TMtcReader::start() {
    TGTransport* transport = TGTransport::get();
    std::int32_t dropOut = defaultDropOutFrames;
    std::int32_t lock = defaultLockFrames;
    std::int32_t hoursIgnored = 1;
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) {
        defaults->readInt(settingsSection, dropOutFramesKey, dropOut);
        defaults->readInt(settingsSection, lockFramesKey, lock);
        defaults->readInt(settingsSection, ignoreHoursKey, hoursIgnored);
    }
    {
        std::lock_guard<std::mutex> holder(chaseLock);
        refClock = transport ? transport->getRefClock() : nullptr;
        dropOutFrames = dropOut;
        lockFrames = lock;
        ignoreHours = hoursIgnored != 0;
        state = idle;
        previousValue = -1.0;
        previousQuarter = -1;
        skipNext = true;
        standstillCounter = standstillFrames;
        standstillShown = false;
        hours = minutes = seconds = frames = 0;
        kind = transport ? transport->getTimecodeKind() : TTimeDomain::frames25;
        received = TTime(TTimeDomain(kind, 1.0), 0.0);
    }
    if (transport) periodic = transport->addScheduledCallback(&ticker, 0, tickPeriod, 1, true);
    PMidiDevice::activate();
    working = true;
    std::lock_guard<std::mutex> holder(chaseLock);
    setStatus("Idle");
}

void TMtcReader::stop() {
    PMidiDevice::deactivate();
    TGTransport* transport = TGTransport::get();
    {
        std::lock_guard<std::mutex> holder(chaseLock);
        state = idle;
    }
    if (transport) {
        transport->stop();
        if (periodic) transport->removeScheduledCallback(periodic);
    }
    periodic = nullptr;
    working = false;
    std::lock_guard<std::mutex> holder(chaseLock);
    setStatus("Offline");
}

void TMtcReader::Input::receiveMidi(std::intptr_t, PMidiEvent* item) {
    if (item) reader.receive(*item);
}

void TMtcReader::receive(const PMidiEvent& event) {
    std::lock_guard<std::mutex> holder(chaseLock);
    if (event.getStatus() == mtcQuarterFrame) {
        receiveQuarterFrame(event.getData1(), event.getStart());
    } else if (event.getStatus() == PMidiEvent::sysexType) {
        receiveSysex(event);
    }
}

void TMtcReader::receiveSysex(const PMidiEvent& event) {
    const auto* sysex = dynamic_cast<const PSysexEvent*>(&event);
    if (!sysex) return;
    const int count = sysex->getByteCount();
    const std::uint8_t* bytes = sysex->getData();
    // Universal real time: 0xF0, 0x7F, any device ID, a sub-ID.
    if (!bytes || count < 5 || bytes[1] != mtcUniversalRealTime) return;
    if (bytes[3] == mtcMachineControl) {
        receiveMachineControl(bytes, count);
        return;
    }
    if (bytes[3] != 0x01 || bytes[4] != 0x01 || count != mtcFullFrameLength) return;
    if (state != idle || transportRunning() || machineLocatePending.load()) return;
    takeTimecode(bytes[5], bytes[6], bytes[7], bytes[8]);
}

// Every index is checked against the count: a cut message ends the walk
// before the command whose bytes are missing.
void TMtcReader::receiveMachineControl(const std::uint8_t* bytes, int count) {
    TransportDevice* device = TransportDevice::get();
    TGTransport* transport = TGTransport::get();
    int index = 4;
    while (index < count) {
        const std::uint8_t command = bytes[index];
        if (command == mtcSysexEnd) return;
        if (command >= mmcFirstCountedCommand && command <= mmcLastCountedCommand) {
            if (index + 1 >= count) return;
            const int dataCount = bytes[index + 1];
            const int firstData = index + 2;
            if (firstData + dataCount > count) return;
            if (command == mmcLocate && dataCount == mmcLocateCount && bytes[firstData] == mmcLocateTarget &&
                state == idle) {
                takeTimecode(bytes[firstData + 1], bytes[firstData + 2], bytes[firstData + 3], bytes[firstData + 4]);
            }
            index = firstData + dataCount;
            continue;
        }
        switch (command) {
        case mmcStop:
            if (device)
                postMachineCommand(command);
            else if (transport)
                transport->stop();
            break;
        case mmcPlay:
        case mmcDeferredPlay:
            if (state != idle) break;
            if (device)
                postMachineCommand(command);
            else if (transport)
                transport->start();
            break;
        case mmcFastForward:
        case mmcRewind:
            if (device) postMachineCommand(command);
            break;
        default: break;
        }
        ++index;
    }
}

void TMtcReader::takeTimecode(std::uint8_t hoursByte, std::uint8_t minutesByte, std::uint8_t secondsByte,
                              std::uint8_t framesByte) {
    setRateCode((hoursByte >> 5) & 3);
    hours = hoursByte & 0x1F;
    minutes = minutesByte;
    seconds = secondsByte;
    frames = framesByte;
    rebuildReceived();
    showPosition(songSecondsOf(received.getValueIn(TTimeDomain::secondsDomain)));
}

void TMtcReader::receiveQuarterFrame(std::uint8_t data, double stamp) {
    const int quarter = (data >> 4) & 7;
    if (quarter != ((previousQuarter + 1) & 7)) {
        skipNext = true;
        previousQuarter = quarter;
        return;
    }
    previousQuarter = quarter;
    const std::uint8_t nibble = data & 0x0F;
    if (quarter == 0) firstQuarterStamp = stamp;
    if ((quarter & 1) == 0) {
        lowNibble = nibble;
        return;
    }
    const int value = lowNibble | (nibble << 4);
    switch (quarter) {
    case 1: frames = value; break;
    case 3: seconds = value; break;
    case 5: minutes = value; break;
    default:
        hours = value & 0x1F;
        setRateCode((value >> 5) & 3);
        rebuildReceived();
        evaluate();
        break;
    }
}

void TMtcReader::setRateCode(int code) {
    TGTransport* transport = TGTransport::get();
    const int transportKind = transport ? transport->getTimecodeKind() : kind;
    int wanted = mtcKindOfRate[code & 3];
    // MTC cannot tell 30 drop-frame from 29.97 drop-frame, nor 29.97 from 30.
    if ((wanted == TTimeDomain::dropFrames2997 && transportKind == TTimeDomain::dropFrames30) ||
        (wanted == TTimeDomain::frames30 && transportKind == TTimeDomain::frames2997))
        wanted = transportKind;
    if (wanted == kind && wanted == transportKind) return;
    if (transport && wanted != transportKind) transport->setTimecodeKind(wanted);
    kind = wanted;
    received = TTime(TTimeDomain(kind, 1.0), 0.0);
}

void TMtcReader::rebuildReceived() {
    const TTimeComponents fields { hours, minutes, seconds, frames, 0 };
    received = TTime(received.getDomain(), received.joinComponents(fields));
}

double TMtcReader::songSecondsOf(double timecodeSeconds) const {
    double song = timecodeSeconds - mtcDisplayOffsetSeconds(TGTransport::get());
    if (ignoreHours)
        while (song > mtcFoldAboveSeconds) song -= mtcSecondsPerHour;
    return song;
}

void TMtcReader::evaluate() {
    if (skipNext) {
        skipNext = false;
        return;
    }
    stampCopy = firstQuarterStamp;
    TGTransport* transport = TGTransport::get();
    const double value = received.getValue();
    if (value == previousValue) {
        if (standstillShown) return;
        if (refClock) refClock->setSpeed(1.0);
        state = idle;
        if (transport && transportRunning()) transport->stop();
        if (--standstillCounter <= 0) {
            standstillShown = true;
            const TTime back(received.getDomain(), value - mtcStandstillBackFrames);
            showPosition(songSecondsOf(back.getValueIn(TTimeDomain::secondsDomain)));
        }
        return;
    }
    previousValue = value;
    standstillCounter = standstillFrames;
    standstillShown = false;
    switch (state) {
    case idle:
        lockCounter = lockFrames;
        if (refClock) refClock->setSpeed(1.0);
        state = locking;
        break;
    case locking: {
        if (--lockCounter > 0) break;
        const double song = songSecondsOf(received.getValueIn(TTimeDomain::secondsDomain));
        if (song < mtcEarliestLockSeconds) {
            if (transport && transport->getPositionSeconds() != 0.0) {
                transport->locate(TTime());
                if (TransportDevice* device = TransportDevice::get())
                    if (FMessenger* messenger = FMessenger::getGlobal())
                        messenger->post(device, new FMessage(locateDisplaysMessage));
            }
            lockCounter = lockFrames;
            break;
        }
        if (transport) transport->startAt(stampCopy, TTime(TTimeDomain::secondsDomain, song));
        dropOutCounter = dropOutFrames;
        setStatus(mtcLockText(kind));
        state = locked;
        break;
    }
    default:
        dropOutCounter = dropOutFrames;
        if (!transportRunning()) {
            state = idle;
            setStatus("Idle");
        }
        break;
    }
}

void TMtcReader::tick() {
    std::lock_guard<std::mutex> holder(chaseLock);
    if (state != locked) return;
    if (--dropOutCounter > 0) return;
    state = idle;
    TGTransport* transport = TGTransport::get();
    if (transport && !transport->isOffline()) transport->stop();
    setStatus("Idle");
}

bool TMtcReader::transportRunning() const {
    const TGTransport* transport = TGTransport::get();
    return transport && transport->getRequestedState() == TGTransport::running;
}

// The transport device's values and their views belong to the GUI thread:
// machine control reaches them as a message.
void TMtcReader::postMachineCommand(std::uint8_t command) {
    FMessenger* messenger = FMessenger::getGlobal();
    if (!messenger) return;
    auto* message = new FMessage(machineCommandMessage);
    message->addIntAttribute(commandAttribute, command);
    messenger->post(this, message);
}

void TMtcReader::performMachineCommand(std::int32_t command) {
    TransportDevice* device = TransportDevice::get();
    if (!device) return;
    switch (command) {
    case mmcStop: device->stop(); break;
    case mmcPlay:
    case mmcDeferredPlay: device->start(); break;
    case mmcFastForward:
    case mmcRewind: {
        const auto tag = command == mmcFastForward ? TransportDevice::tagForward : TransportDevice::tagRewind;
        if (UValue* value = device->getParameter(tag)) value->userSetValue(1);
        break;
    }
    default: break;
    }
}

// The displayed time belongs to the GUI thread: the position goes there as a message.
void TMtcReader::showPosition(double songSeconds) {
    if (songSeconds < 0.0) songSeconds = 0.0;
    shownSeconds = songSeconds;
    FMessenger* messenger = FMessenger::getGlobal();
    if (!messenger) return;
    auto* message = new FMessage(showPositionMessage);
    message->addObjectAttribute(timeAttribute, new TTime(TTimeDomain::secondsDomain, songSeconds), true);
    messenger->post(this, message);
}

void TMtcReader::setStatus(const char* text) {
    status = text;
    if (TransportDevice* device = TransportDevice::get()) device->displayMessage(text);
}

std::int32_t TMtcReader::getChaseState() const {
    std::lock_guard<std::mutex> holder(chaseLock);
    return state;
}

std::string TMtcReader::getStatusText() const {
    std::lock_guard<std::mutex> holder(chaseLock);
    return status;
}

double TMtcReader::getShownSeconds() const {
    std::lock_guard<std::mutex> holder(chaseLock);
    return shownSeconds;
}
