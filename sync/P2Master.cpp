#include "sync/P2Master.h"

#include "sync/P2ControlPanel.h"
#include "sync/P2MasterSetupView.h"

#include "collect/CmString.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "devices/PStudio.h"
#include "gui/application/UController.h"
#include "gui/values/UStringValue.h"
#include "gui/values/UValue.h"
#include "transport/MachineLocatePending.h"
#include "transport/TGTransport.h"
#include "transport/TRefClock.h"
#include "transport/TTimeValue.h"
#include "transport/TransportDevice.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

TARVEX_DEFINE_CLASS(P2Master, P2Device, 0)

namespace {

const FInitializer p2MasterHook(&P2Master::startUp, P2Master::startUpHookName, P2Device::startUpHookName);

struct P2Model {
    const char* name;
    std::uint8_t group;
    std::uint8_t type;
    std::int32_t tracks;
    std::int32_t flags;
};

// First match wins; flags bit 0: the row's track count applies.
constexpr P2Model p2Models[] {
    { "BVU-800", 0x1, 0x00, -1, 0 },  { "SVO-5800N", 0x1, 0x20, 4, 1 }, { "SVO-5800P", 0x1, 0x20, 4, 1 },
    { "BVW-10", 0x2, 0x00, 4, 3 },    { "BVW-11", 0x2, 0x02, 4, 3 },    { "BVW-15", 0x2, 0x03, 4, 3 },
    { "BVW-35", 0x2, 0x10, 4, 3 },    { "BVW-35PM", 0x2, 0x18, 4, 0 },  { "BVW-40", 0x2, 0x01, 4, 3 },
    { "BVW-50", 0x2, 0x30, 4, 3 },    { "BVW-60", 0x2, 0x20, 4, 3 },    { "BVW-65", 0x2, 0x21, 4, 3 },
    { "BVW-65PM", 0x2, 0x29, 4, 0 },  { "BVW-70", 0x2, 0x24, 4, 1 },    { "BVW-70S", 0x2, 0x2C, 4, 0 },
    { "BVW-75", 0x2, 0x25, 4, 1 },    { "BVW-75", 0x2, 0x25, 4, 1 },    { "BVW-75", 0x2, 0x25, 4, 1 },
    { "BVW-75S", 0x2, 0x2D, 4, 0 },   { "BVW-75PM", 0x2, 0x2D, 4, 0 },  { "BVW-D75", 0x2, 0x46, 4, 0 },
    { "BVW-85P", 0x2, 0x26, 4, 0 },   { "BVW-95", 0x2, 0x22, 4, 1 },    { "BVW-95PM", 0x2, 0x2A, 4, 0 },
    { "BVW-96", 0x2, 0x23, 4, 1 },    { "BVW-9000", 0x2, 0x47, 4, 3 },  { "BVW-D265", 0x2, 0x45, 4, 3 },
    { "PVW-2600", 0x2, 0x40, -1, 0 }, { "PVW-2800", 0x2, 0x41, -1, 0 }, { "WBR-700", 0x2, 0x2D, -1, 0 },
    { "DVW-A500", 0xB, 0x00, -1, 0 }, { "DVW-A510", 0xB, 0x01, -1, 0 }, { "DVW-CA510", 0xB, 0x03, -1, 0 },
    { "DVW-500", 0xB, 0x10, -1, 0 },  { "DVW-510", 0xB, 0x11, -1, 0 },  { "DVW-250", 0xB, 0x30, -1, 0 },
    { "DVR-2000", 0x3, 0x10, -1, 0 }, { "DVR-2100", 0x3, 0x11, -1, 0 }, { "Doremi", 0xA, 0x50, -1, 0 },
    { "Doremi", 0xA, 0x50, -1, 0 },   { "DMR-2000", 0x1, 0xFF, 2, 3 },  { "PCM-7030", 0x7, 0x00, 2, 1 },
    { "PCM-7050", 0x7, 0x01, 2, 1 },  { "PCM-7040", 0x7, 0x02, 2, 1 },  { "PCM-3324", 0x6, 0x03, 24, 1 },
    { "PCM-3324", 0x6, 0x03, 24, 1 }, { "PCM-3324", 0x6, 0x03, 24, 1 }, { "DA-88", 0xF, 0x1D, 8, 1 },
};

const P2Master::Frame deviceTypeRequest { 0x00, 0x11, 0x11 };
const P2Master::Frame statusRequest { 0x61, 0x20, 0x08, 0x89 };
const P2Master::Frame timeRequest { 0x61, 0x0C, 0x03, 0x70 };
const P2Master::Frame stopFrame { 0x20, 0x00, 0x20 };
const P2Master::Frame playFrame { 0x20, 0x01, 0x21 };
const P2Master::Frame punchInFrame { 0x20, 0x65, 0x85 };
const P2Master::Frame punchOutFrame { 0x20, 0x64, 0x84 };
const P2Master::Frame autoEditFrame { 0x20, 0x42, 0x62 };
constexpr int panelViewKind { 203 };
constexpr double speedCheckSeconds { 0.5 };
constexpr double speedErrorFrames { 0.8 };
constexpr int mostVotes { 2 };
constexpr double startStallSeconds { 2.0 };
constexpr double followStallSeconds { 2.0 };
constexpr double cueStopStallSeconds { 1.0 };
constexpr double cueSearchStallSeconds { 5.0 };
constexpr double cueWindowFrames { 5.0 };
constexpr int mostDirectionChanges { 10 };

int p2FromBcd(std::uint8_t byte) {
    return ((byte >> 4) & 0x07) * 10 + (byte & 0x0F);
}

TTimeDomain p2TimecodeDomain() {
    const TGTransport* transport = TGTransport::get();
    int kind = transport ? transport->getTimecodeKind() : TTimeDomain::frames25;
    if (kind < TTimeDomain::frames24 || kind > TTimeDomain::dropFrames30) kind = TTimeDomain::frames25;
    return TTimeDomain(kind, 1.0);
}

double p2SystemSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

P2Master::P2Master(const char* name)
    : P2Device(name),
      stoppedValue(new UValue),
      runningValue(new UValue),
      cueingValue(new UValue),
      positionValue(new TTimeValue(TTimeDomain::secondsDomain, false)),
      statusValue(new UStringValue("")) {
    if (PStudio* studio = PStudio::get(); studio && name && *name) studio->addPanelMaker(name, this, &openPanel);
}

P2Master::~P2Master() {
    for (P2ControlPanel* panel : panels) panel->dropDevice();
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->removePending(this, nullptr);
    if (PStudio* studio = PStudio::get()) studio->removePanelMaker(getNameText().getChars(), this);
    for (UValue* value : { stoppedValue, runningValue, cueingValue }) value->release();
    positionValue->release();
    statusValue->release();
}

std::int32_t P2Master::getParameterId(int index) const {
    return index >= 0 && index < getNumParameters() ? stoppedParameter + index : -1;
}

bool P2Master::getParameterName(std::int32_t id, CmText& name) const {
    static constexpr const char* names[] { "Stopped", "Running", "Cueing", "Position" };
    if (id < stoppedParameter || id > positionParameter) return false;
    name = names[id - stoppedParameter];
    return true;
}

UValue* P2Master::getParameter(std::int32_t id) const {
    switch (id) {
    case stoppedParameter: return stoppedValue;
    case runningParameter: return runningValue;
    case cueingParameter: return cueingValue;
    case positionParameter: return positionValue;
    case statusParameter: return statusValue;
    default: return nullptr;
    }
}

std::string P2Master::getStatusText() const {
    return statusValue->getText().getChars();
}

const TTime& P2Master::getMachineTime() const {
    return positionValue->getTime();
}

void P2Master::setStatusText(const char* text) {
    statusValue->setText(text);
}

CmObject* P2Master::openWindow(int kind) {
    if (kind == panelViewKind) return new P2ControlPanel(this);
    if (kind == setupViewKind) return new P2MasterSetupView(this);
    return P2Device::openWindow(kind);
}

CmObject* P2Master::openPanel(void* device) {
    return static_cast<P2Master*>(device)->openWindow(panelViewKind);
}

CmObject* P2Master::createByName(CmObject*) {
    return new P2Master("");
}

bool P2Master::startUp() {
    PStudio* studio = PStudio::get();
    if (!studio) return true;
    for (const char* name : { firstDeviceName, secondDeviceName }) {
        auto* device = new P2Master(name);
        studio->addDevice(device, 0);
        device->release();
    }
    return true;
}

bool P2Master::activate() {
    const bool done = P2Device::activate();
    std::int32_t tracks = defaultTracks;
    if (const PStudio* studio = PStudio::get()) {
        studio->readIntSetting(getNameText().getChars(), audioTracksKey, tracks);
        studio->readIntSetting(getNameText().getChars(), genericKey, generic);
    }
    setTrackCount(tracks);
    setStatusText(offlineText);
    return done;
}

double P2Master::clockNow() const {
    const TGTransport* transport = TGTransport::get();
    return transport ? transport->getClockNow() : p2SystemSeconds();
}

void P2Master::show(const char* text) {
    if (TransportDevice* transportDevice = TransportDevice::get()) transportDevice->displayMessage(text);
}

bool P2Master::statusBit(int byte, int bit) const {
    const std::uint32_t word = byte < 4 ? statusA : statusB;
    const int shift = (3 - (byte % 4)) * 8 + bit;
    return (word >> shift) & 1u;
}

int P2Master::handleMessage(FMessage* message) {
    if (message->isId(idleMessageId)) {
        idleWork();
        return P2Device::handleMessage(message);
    }
    if (message->isNamed("SyncDeactivate")) syncOff = true;
    if (message->isNamed("SyncActivate")) syncOff = false;
    if (message->isNamed("TransportActivate")) openPort();
    if (message->isNamed("TransportDeactivate")) closePort();
    if (message->isNamed(tracksChangedMessage)) {
        const std::vector<P2ControlPanel*> open = panels;
        for (P2ControlPanel* panel : open) panel->build();
    }
    if (message->isNamed("Locate")) {
        const auto* time = dynamic_cast<const TTime*>(message->getObjectAttribute("Time"));
        const TGTransport* transport = TGTransport::get();
        const bool playing = transport && transport->getRequestedState() == TGTransport::running;
        if (time && !playing && userStopped == 1 && !time->isEqual(lastLocateMessage)) {
            lastLocateMessage = *time;
            locate(*time);
        }
    }
    return 0;
}

void P2Master::idleWork() {
    if (replyAwaited) {
        checkReplyTimeout();
    } else {
        step();
    }
}

void P2Master::onTransportTime(std::int32_t, double) {
    idleWork();
}

// --- The queues ---------------------------------------------------------------------------

void P2Master::queueCommand(const Command& command) {
    std::lock_guard<std::mutex> guard(lock);
    if (command.kind == locateCommand) {
        const auto last = std::find_if(commandQueue.rbegin(), commandQueue.rend(),
                                       [](const Command& queued) { return queued.kind == locateCommand; });
        if (last != commandQueue.rend()) commandQueue.erase(commandQueue.begin(), std::prev(last.base()));
    }
    commandQueue.push_back(command);
}

std::vector<P2Master::Command> P2Master::getQueuedCommands() {
    std::lock_guard<std::mutex> guard(lock);
    return { commandQueue.begin(), commandQueue.end() };
}

// Queued only: the idle step sends it, on the GUI thread.
void P2Master::sendFrame(const Frame& frame) {
    {
        std::lock_guard<std::mutex> guard(lock);
        sendQueue.push_back(frame);
    }
}

bool P2Master::takeFrame(Frame& frame) {
    std::lock_guard<std::mutex> guard(lock);
    if (sendQueue.empty()) return false;
    frame = std::move(sendQueue.front());
    sendQueue.pop_front();
    return true;
}

void P2Master::transmit(const Frame& frame) {
    writePort(frame.data(), static_cast<int>(frame.size()));
    replyAwaited = 1;
    sendTime = clockNow();
}

void P2Master::checkReplyTimeout() {
    if (clockNow() - sendTime <= replyTimeout) return;
    endWait();
    step();
}

void P2Master::poll() {
    sendFrame(statusRequest);
    sendFrame(timeRequest);
}

// --- Replies ------------------------------------------------------------------------------

void P2Master::handleFrame(const std::uint8_t* frame, int length) {
    const int group = frame[0] >> 4;
    const std::uint8_t command = frame[1];
    if (group == 1 && command == 0x11 && length >= 5) recogniseDevice(frame[2], frame[3]);
    if (group == 7) {
        if ((command == 0x00 || command == 0x04 || command == 0x06 || command == 0x14 || command == 0x16) &&
            length >= 7)
            takeTimecode(frame + 2);
        if (command == 0x0D) {
            positionValue->setRawValue(cueTarget);
            positionStamp = getLastReadTime();
        }
        if (command == 0x20) {
            const int count = frame[0] & 0x0F;
            std::uint8_t data[8] {};
            for (int i = 0; i < std::min(count, 8); ++i) data[i] = frame[2 + i];
            statusA = (std::uint32_t { data[0] } << 24) | (std::uint32_t { data[1] } << 16) |
                      (std::uint32_t { data[2] } << 8) | data[3];
            statusB = (std::uint32_t { data[4] } << 24) | (std::uint32_t { data[5] } << 16) |
                      (std::uint32_t { data[6] } << 8) | data[7];
        }
    }
    endWait();
    step();
}

void P2Master::recogniseDevice(std::uint8_t first, std::uint8_t second) {
    if (generic) {
        show(genericText);
        setStatusText(genericText);
        return;
    }
    for (const P2Model& model : p2Models) {
        if (model.group != (first >> 4) || model.type != second) continue;
        show(model.name);
        if (model.flags & 1) setTrackCount(model.tracks);
        setStatusText(model.name);
        return;
    }
    show(unknownText);
}

void P2Master::takeTimecode(const std::uint8_t* data) {
    TTimeComponents fields { p2FromBcd(data[3]), p2FromBcd(data[2]), p2FromBcd(data[1]), p2FromBcd(data[0] & 0x3F), 0 };
    const int kind = positionValue->getDomain().getKind();
    if (kind < TTimeDomain::frames24 || kind > TTimeDomain::dropFrames30) positionValue->setDomain(p2TimecodeDomain());
    positionValue->setRawValue(getMachineTime().joinComponents(fields));
    const TTime& position = getMachineTime();
    positionStamp = getLastReadTime();
    if (mode != following || !sendSpeedSetting || syncOff || clockNow() < nextSpeedCheck) return;
    const TGTransport* transport = TGTransport::get();
    double error = position.getValue() - startOffset.getValueIn(position.getDomain());
    if (transport) error -= transport->getPosition().getValueIn(position.getDomain());
    correctSpeed(error);
}

void P2Master::correctSpeed(double errorFrames) {
    const std::int32_t before = speedCorrection;
    if (errorFrames > speedErrorFrames) {
        if (speedVotes <= mostVotes) {
            ++speedVotes;
        } else {
            --speedCorrection;
        }
    } else if (errorFrames < -speedErrorFrames) {
        if (speedVotes <= mostVotes) {
            ++speedVotes;
        } else {
            ++speedCorrection;
        }
    } else if (speedVotes > 0) {
        --speedVotes;
    } else {
        speedCorrection = 0;
    }
    if (speedCorrection != before && (speedCorrection == 0 || speedVotes > mostVotes)) sendSpeed();
    nextSpeedCheck = clockNow() + speedCheckSeconds;
}

void P2Master::sendSpeed() {
    speedCorrection = std::clamp(speedCorrection, -largestSpeed, largestSpeed);
    Frame frame { 0x21, static_cast<std::uint8_t>(speedCorrection >= 0 ? 0x38 : 0x39),
                  static_cast<std::uint8_t>(std::abs(speedCorrection)), 0 };
    appendChecksum(frame.data());
    sendFrame(frame);
}

// --- The step -----------------------------------------------------------------------------

void P2Master::step() {
    if (stepping) return;
    stepping = true;
    for (int rounds = 0; rounds < 8; ++rounds) {
        if (replyAwaited) break;
        Frame frame;
        if (takeFrame(frame)) {
            transmit(frame);
            break;
        }
        const Mode before = mode;
        bool queued = false;
        {
            std::lock_guard<std::mutex> guard(lock);
            queued = !commandQueue.empty();
        }
        if (mode == starting) {
            stepStarting();
        } else if (mode == following && !queued) {
            stepFollowing();
        } else if (mode == cueing) {
            stepCueing();
        } else {
            carryOutCommand();
        }
        bool more = false;
        {
            std::lock_guard<std::mutex> guard(lock);
            more = !sendQueue.empty();
        }
        if (!more && mode == before) break;
    }
    stepping = false;
}

void P2Master::armStall(double seconds) {
    stallArmed = true;
    stallDeadline = clockNow() + seconds;
}

void P2Master::stepStarting() {
    TGTransport* transport = TGTransport::get();
    if (isLocalMode()) {
        if (FMessenger* messenger = FMessenger::getGlobal(); messenger && UController::get()) {
            auto* notice = new FMessage(UController::notificationMessage);
            notice->addObjectAttribute("Text", new CmString(localModeText), true);
            messenger->post(UController::get(), notice);
        }
        mode = idle;
        userStopped = 1;
        if (transport) transport->stop();
        return;
    }
    if (statusBit(1, 0) || statusBit(1, 1)) {
        const TTime& position = getMachineTime();
        if (position.getValue() > 0.0) {
            if (!syncOff && transport) {
                if (TRefClock* clock = transport->getRefClock()) clock->setSpeed(1.0);
                show("Locked");
                TTime song(position);
                song.subtract(transport->getStartTime());
                transport->startAt(positionStamp, song);
                nextSpeedCheck = clockNow() + speedCheckSeconds;
            }
            mode = following;
            stallArmed = false;
        }
        sendFrame(timeRequest);
        sendFrame(statusRequest);
        return;
    }
    if (stallArmed && stallPassed()) {
        mode = idle;
        return;
    }
    if (!stallArmed) armStall(startStallSeconds);
    sendFrame(statusRequest);
}

void P2Master::stepFollowing() {
    TGTransport* transport = TGTransport::get();
    if (statusBit(4, 0)) {
        if (transport) transport->stop();
        mode = cueing;
        directionChanges = 0;
        return;
    }
    if (statusBit(1, 5)) {
        if (transport) transport->stop();
        mode = idle;
        return;
    }
    const TTime& position = getMachineTime();
    if (static_cast<std::int64_t>(position.getValue()) == static_cast<std::int64_t>(lastMachineTime)) {
        if (stallPassed()) {
            mode = idle;
            return;
        }
        if (!stallArmed) armStall(followStallSeconds);
    } else {
        stallArmed = false;
    }
    lastMachineTime = position.getValue();
    if (transport && transport->isCycleActive()) {
        TTime song(position);
        song.subtract(startOffset);
        if (song.isGreater(transport->getRightLocator())) {
            mode = idle;
            stop();
            locate(transport->getLeftLocator());
            start();
            return;
        }
    }
    poll();
}

void P2Master::stepCueing() {
    if (isLocalMode()) {
        mode = idle;
        userStopped = 1;
        return;
    }
    const double at = getMachineTime().getValue();
    if (statusBit(1, 5) || statusBit(2, 0) || statusBit(2, 1)) {
        if (at >= cueTarget - cueWindowFrames && at <= cueTarget + cueWindowFrames) {
            mode = idle;
            return;
        }
        if (stallPassed()) {
            sendFrame(stopFrame);
            mode = idle;
            return;
        }
        if (!stallArmed) armStall(cueStopStallSeconds);
        poll();
        return;
    }
    if (statusBit(4, 0)) {
        if (at != lastMachineTime) {
            const bool forward = at > lastMachineTime;
            if (forward != movingForward) ++directionChanges;
            movingForward = forward;
            if (directionChanges >= mostDirectionChanges) {
                mode = idle;
                userStopped = 1;
                sendFrame(stopFrame);
                return;
            }
            lastMachineTime = at;
            stallArmed = false;
        }
        poll();
        return;
    }
    if (stallPassed()) {
        sendFrame(stopFrame);
        mode = idle;
        return;
    }
    if (!stallArmed) armStall(cueSearchStallSeconds);
    poll();
}

void P2Master::carryOutCommand() {
    TGTransport* transport = TGTransport::get();
    Command command;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (commandQueue.empty()) {
            if (transport && transport->getRequestedState() == TGTransport::running) transport->stop();
            return;
        }
        command = commandQueue.front();
        commandQueue.pop_front();
    }
    switch (command.kind) {
    case startCommand:
        if (mode == following) return;
        mode = starting;
        positionValue->setRawValue(-1.0);
        statusA = 0;
        statusB = 0;
        sendFrame(playFrame);
        sendFrame(statusRequest);
        sendFrame(timeRequest);
        return;
    case stopCommand:
        mode = idle;
        if (transport) transport->stop();
        sendFrame(stopFrame);
        show("Stopped");
        return;
    case locateCommand: {
        cueTarget = command.target;
        mode = cueing;
        directionChanges = 0;
        if (transport) {
            const double target = cueTarget - startOffset.getValueIn(p2TimecodeDomain());
            const TTime right(p2TimecodeDomain(), transport->getRightLocator());
            transport->setAutoStop(transport->isCycleActive() && target < right.getValue()
                                       ? transport->getRightLocator().getValueIn(TTimeDomain::secondsDomain)
                                       : -1.0,
                                   false);
        }
        stallArmed = false;
        sendTimecodeFrame(0x24, 0x31, TTime(p2TimecodeDomain(), cueTarget));
        if (speedCorrection != 0) {
            speedCorrection = 0;
            sendSpeed();
        }
        return;
    }
    case autoEditCommand: {
        mode = starting;
        const TTime start = transport ? transport->getStartTime() : TTime();
        TTime in(p2TimecodeDomain(), transport ? transport->getLeftLocator() : TTime());
        in.add(start);
        TTime out(p2TimecodeDomain(), transport ? transport->getRightLocator() : TTime());
        out.add(start);
        TTime roll(in);
        roll.subtract(preRoll);
        sendTimecodeFrame(0x44, 0x16, in);
        sendTimecodeFrame(0x44, 0x17, out);
        sendTimecodeFrame(0x44, 0x31, roll);
        sendFrame(autoEditFrame);
        return;
    }
    }
}

void P2Master::sendTimecodeFrame(std::uint8_t first, std::uint8_t second, const TTime& time) {
    Frame frame(timecodeFrameLength);
    buildTimecodeCommand(time, first, second, frame.data());
    sendFrame(frame);
}

// --- The transport device's target ---------------------------------------------------------

bool P2Master::start() {
    machineLocatePending.store(false);
    queueCommand({ startCommand, 0.0 });
    userStopped = 0;
    return true;
}

bool P2Master::stop() {
    queueCommand({ stopCommand, 0.0 });
    userStopped = 1;
    return true;
}

bool P2Master::locate(const TTime& time) {
    machineLocatePending.store(true);
    const TGTransport* transport = TGTransport::get();
    startOffset = transport ? transport->getStartTime() : TTime();
    const TTimeDomain domain = p2TimecodeDomain();
    positionValue->setDomain(domain);
    const double target = std::floor(time.getValueIn(domain) + startOffset.getValueIn(domain));
    queueCommand({ locateCommand, std::max(0.0, target) });
    return true;
}

void P2Master::punchIn(double) {
    if (anyTrackArmed.load()) sendFrame(punchInFrame);
}

void P2Master::punchOut(double) {
    if (anyTrackArmed.load()) sendFrame(punchOutFrame);
}

// --- Tracks ------------------------------------------------------------------------------

bool P2Master::isTrackArmed(int index) const {
    return index >= 0 && index < getTrackCount() && armed[static_cast<std::size_t>(index)];
}

void P2Master::setTrackArmed(int index, bool on) {
    if (index < 0 || index >= getTrackCount()) return;
    armed[static_cast<std::size_t>(index)] = on;
    anyTrackArmed.store(std::find(armed.begin(), armed.end(), true) != armed.end());
    sendFrame(buildEditPreset());
    step();
}

// The count fits the frame's count nibble: 2 to 48 tracks.
void P2Master::setTrackCount(std::int32_t count) {
    armed.resize(static_cast<std::size_t>(std::clamp(count, fewestTracks, mostTracks)), false);
    anyTrackArmed.store(std::find(armed.begin(), armed.end(), true) != armed.end());
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->post(this, new FMessage(tracksChangedMessage));
}

P2Master::Frame P2Master::buildEditPreset() const {
    Frame frame { 0x41, 0x30, 0x00 };
    const bool any = std::find(armed.begin(), armed.end(), true) != armed.end();
    frame[2] =
        static_cast<std::uint8_t>((any ? 0x40 : 0x00) | (isTrackArmed(0) ? 0x01 : 0) | (isTrackArmed(1) ? 0x02 : 0));
    if (getTrackCount() > 2) {
        for (int track = 0; track < getTrackCount(); ++track) {
            if (track % 8 == 0) frame.push_back(0);
            if (armed[static_cast<std::size_t>(track)]) frame.back() |= static_cast<std::uint8_t>(1u << (track % 8));
        }
        frame[0] = static_cast<std::uint8_t>(0x40 + (frame.size() - 2));
    }
    frame.push_back(0);
    appendChecksum(frame.data());
    return frame;
}

void P2Master::autoEdit() {
    const TGTransport* transport = TGTransport::get();
    TTime from(p2TimecodeDomain(), transport ? transport->getLeftLocator() : TTime());
    from.subtract(preRoll);
    locate(from);
    queueCommand({ autoEditCommand, 0.0 });
}

// --- Opening and closing --------------------------------------------------------------------

bool P2Master::openPort() {
    if (isPortOpen()) return true;
    TransportDevice* transportDevice = TransportDevice::get();
    if (transportDevice) transportDevice->addShuttleClient(this);
    std::int32_t tracks = defaultTracks;
    if (const PStudio* studio = PStudio::get()) {
        studio->readIntSetting(getNameText().getChars(), audioTracksKey, tracks);
        studio->readIntSetting(getNameText().getChars(), genericKey, generic);
        studio->readIntSetting(getNameText().getChars(), sendSpeedKey, sendSpeedSetting);
    }
    setTrackCount(tracks);
    speedCorrection = 0;
    nextSpeedCheck = std::numeric_limits<float>::max();
    speedVotes = 0;
    setStatusText(offlineText);
    mode = idle;
    userStopped = 1;
    if (!P2Device::openPort()) return false;
    if (transportDevice) transportDevice->setTarget(this);
    sendFrame(deviceTypeRequest);
    sendFrame(statusRequest);
    sendFrame(timeRequest);
    if (TGTransport* transport = TGTransport::get()) transport->addRecordListener(this);
    step();
    return true;
}

void P2Master::closePort() {
    if (!isPortOpen()) return;
    sendFrame(stopFrame);
    if (std::find(armed.begin(), armed.end(), true) != armed.end()) {
        std::fill(armed.begin(), armed.end(), false);
        anyTrackArmed.store(false);
        sendFrame(buildEditPreset());
    }
    if (speedCorrection != 0) {
        speedCorrection = 0;
        sendSpeed();
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        commandQueue.clear();
    }
    const double until = p2SystemSeconds() + closeDrainSeconds;
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(lock);
            if (sendQueue.empty() && !replyAwaited) break;
        }
        if (p2SystemSeconds() > until) break;
        if (replyAwaited) {
            checkReplyTimeout();
        } else {
            step();
        }
        pollPort();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    P2Device::closePort();
    TGTransport* transport = TGTransport::get();
    if (transport) {
        transport->setAutoStop(-1.0, false);
        transport->removeRecordListener(this);
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        sendQueue.clear();
        commandQueue.clear();
    }
    replyAwaited = 0;
    if (TransportDevice* transportDevice = TransportDevice::get()) {
        transportDevice->setTarget(nullptr);
        transportDevice->removeShuttleClient(this);
    }
    show(offlineText);
    setStatusText(offlineText);
}
