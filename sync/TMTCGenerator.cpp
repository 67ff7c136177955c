#include "sync/TMTCGenerator.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "devices/PStudio.h"
#include "midi/PMidiEvent.h"
#include "midi/PMidiOutput.h"
#include "midi/PSysexEvent.h"
#include "sync/SyncDeviceStartUp.h"
#include "sync/SyncSendPorts.h"
#include "transport/TGTransport.h"
#include "transport/TransportDevice.h"

#include <algorithm>
#include <cmath>

TARVEX_DEFINE_CLASS(TMTCGenerator, PMidiDevice, 0)

namespace {

const FInitializer timecodeGeneratorHook(&TMTCGenerator::startUp, TMTCGenerator::startUpHookName);

constexpr std::int32_t timecodeCallbackId { 1 };
constexpr int quarterFramesPerCycle { 8 };
constexpr int timecodeSecondsPerMinute { 60 };
constexpr int timecodeMinutesPerHour { 60 };
constexpr int timecodeHoursPerDay { 24 };
constexpr int dropFrameInterval { 10 };
constexpr int droppedFrames { 2 };
constexpr std::uint8_t lowNibble { 0x0F };
// Rounding a time up to a whole frame forgives what the conversion adds.
constexpr double wholeFrameTolerance { 1e-6 };

bool isDropFrameKind(std::int32_t kind) {
    return kind == TTimeDomain::dropFrames2997 || kind == TTimeDomain::dropFrames30;
}

}  // namespace

std::uint8_t TMTCGenerator::fullFrameRateBits(std::int32_t kind) {
    switch (kind) {
    case TTimeDomain::frames25: return 0x20;
    case TTimeDomain::frames2997:
    case TTimeDomain::frames30: return 0x60;
    case TTimeDomain::dropFrames2997:
    case TTimeDomain::dropFrames30: return 0x40;
    default: return 0x00;
    }
}

std::uint8_t TMTCGenerator::quarterFrameRateBits(std::int32_t kind) {
    return static_cast<std::uint8_t>(fullFrameRateBits(kind) >> 4);
}

void TMTCGenerator::Counters::advance() {
    index = (index + 1) % quarterFramesPerCycle;
    if (index != 0) return;
    frames += droppedFrames;
    if (frames < framesPerSecond) return;
    frames -= framesPerSecond;
    if (++seconds < timecodeSecondsPerMinute) return;
    seconds = 0;
    if (++minutes == timecodeMinutesPerHour) {
        minutes = 0;
        if (++hours == timecodeHoursPerDay) hours = 0;
    }
    // Drop-frame labels skip frames 0 and 1 of every minute but the tenth.
    if (dropFrame && minutes % dropFrameInterval != 0) frames = std::max(frames, droppedFrames);
}

std::uint8_t TMTCGenerator::Counters::quarterFrameData(std::int32_t kind) const {
    const std::int32_t fields[] { frames, seconds, minutes, hours };
    const std::int32_t field = fields[index / 2];
    std::uint8_t nibble = static_cast<std::uint8_t>((index % 2 == 0 ? field : field >> 4) & lowNibble);
    if (index == quarterFramesPerCycle - 1)
        nibble = static_cast<std::uint8_t>((nibble & 0x01) | quarterFrameRateBits(kind));
    return static_cast<std::uint8_t>(index * 16 + nibble);
}

TMTCGenerator::TMTCGenerator() : PMidiDevice(deviceName) {
    addOutput(new PMidiOutput(this, outputName), false);
}

TMTCGenerator::~TMTCGenerator() {
    deactivate();
}

CmObject* TMTCGenerator::clone() const {
    return new TMTCGenerator();
}

CmObject* TMTCGenerator::createForStudio(CmObject*) {
    return new TMTCGenerator();
}

bool TMTCGenerator::startUp() {
    return syncdevices::addToStudio(deviceName, &createForStudio, syncdevices::studioFlags);
}

int TMTCGenerator::handleMessage(FMessage* message) {
    if (message->isNamed(activateMessage) || message->isNamed(clockActivateMessage)) {
        deactivate();
        activate();
        return 1;
    }
    if (message->isNamed(locateMessage)) {
        const auto* time = dynamic_cast<const TTime*>(message->getObjectAttribute(timeAttribute));
        const TGTransport* transport = TGTransport::get();
        const bool runningNow = transport && transport->getRunState() == TGTransport::running;
        if (time && !runningNow && !time->isEqual(lastLocated)) {
            lastLocated = *time;
            listener.locate(*time);
        }
        return 1;
    }
    return PMidiDevice::handleMessage(message);
}

bool TMTCGenerator::activate() {
    if (sending) return true;
    const CmContainer* pairs = syncsendports::readPairs(sendPortsKey);
    if (!pairs) return true;
    PDevice::activate();
    syncsendports::connectOutput(this, *pairs);
    if (TGTransport* transport = TGTransport::get()) {
        transport->addListener(&listener);
        callback = transport->addScheduledCallback(&ticker, timecodeCallbackId, tickPeriod, 1, true);
    }
    if (TransportDevice* transportDevice = TransportDevice::get()) transportDevice->addShuttleClient(this);
    sending = true;
    return true;
}

bool TMTCGenerator::deactivate() {
    if (!sending) return true;
    listener.stop();
    if (TransportDevice* transportDevice = TransportDevice::get()) transportDevice->removeShuttleClient(this);
    if (TGTransport* transport = TGTransport::get()) {
        transport->removeScheduledCallback(callback);
        transport->removeListener(&listener);
    }
    callback = nullptr;
    PMidiDevice::deactivate();
    sending = false;
    return true;
}

TMTCGenerator::FullFrame TMTCGenerator::anchor(const TGTransport& transport, double songSeconds) {
    kind = transport.getTimecodeKind();
    const std::int32_t domainKind = std::clamp<std::int32_t>(kind, TTimeDomain::frames24, TTimeDomain::dropFrames30);
    domain = TTimeDomain(domainKind, 1.0);
    counters.framesPerSecond = static_cast<std::int32_t>(std::ceil(transport.getFrameRate()));
    counters.dropFrame = isDropFrameKind(kind);
    const double frames = TTime(TTimeDomain::secondsDomain, songSeconds).getValueIn(domain) +
                          transport.getDisplayOffset().getValueIn(domain);
    quarterFrameTime = std::ceil(frames - wholeFrameTolerance);
    TTimeComponents fields {};
    TTime(domain, std::max(0.0, quarterFrameTime)).splitComponents(fields);
    counters.hours = static_cast<std::int32_t>(fields[0] % timecodeHoursPerDay);
    counters.minutes = static_cast<std::int32_t>(fields[1]);
    counters.seconds = static_cast<std::int32_t>(fields[2]);
    counters.frames = static_cast<std::int32_t>(fields[3]);
    counters.index = 0;
    return FullFrame { 0xF0,
                       0x7F,
                       0x7F,
                       0x01,
                       0x01,
                       static_cast<std::uint8_t>(counters.hours | fullFrameRateBits(kind)),
                       static_cast<std::uint8_t>(counters.minutes),
                       static_cast<std::uint8_t>(counters.seconds),
                       static_cast<std::uint8_t>(counters.frames),
                       0xF7 };
}

void TMTCGenerator::send(std::uint8_t status, std::uint8_t data1, double time, double songSeconds) {
    PPort* output = getOutput(0);
    if (!output) return;
    auto* event = new PMidiEvent(status, data1, 0);
    event->setStart(time);
    event->setSongTime(songSeconds);
    output->deliver(event);
    event->release();
}

void TMTCGenerator::sendFullFrame(const FullFrame& bytes) {
    PPort* output = getOutput(0);
    if (!output) return;
    auto* event = new PSysexEvent(bytes.data(), static_cast<int>(bytes.size()));
    output->deliver(event);
    event->release();
}

void TMTCGenerator::tick() {
    const TGTransport* transport = TGTransport::get();
    if (!transport || !sending || !running || isOffline()) return;
    std::lock_guard<std::mutex> holder(counterLock);
    const double now = transport->getClockNow();
    const double offset = transport->getDisplayOffset().getValueIn(TTimeDomain::secondsDomain);
    auto songSecondsOf = [&] {
        return TTime(domain, quarterFrameTime).getValueIn(TTimeDomain::secondsDomain) - offset;
    };
    auto dueOf = [&] { return transport->toReferenceTime(songSecondsOf()); };
    double due = dueOf();
    if (due < now - catchUpLimit) {
        // The time line moved under the running timecode: go on from now
        // rather than send every quarter frame missed at once.
        anchor(*transport, transport->toTransportTime(now));
        due = dueOf();
    }
    while (due <= now + lookAhead) {
        send(quarterFrameMessage, counters.quarterFrameData(kind), due, songSecondsOf());
        counters.advance();
        quarterFrameTime += 0.25;
        due = dueOf();
    }
}

bool TMTCGenerator::Listener::start() {
    if (owner.isOffline() || !owner.sending) return true;
    owner.running = true;
    owner.tick();
    return true;
}

bool TMTCGenerator::Listener::stop() {
    owner.running = false;
    return true;
}

bool TMTCGenerator::Listener::locate(const TTime& position) {
    const TGTransport* transport = TGTransport::get();
    if (owner.isOffline() || !owner.sending || !transport) return true;
    FullFrame bytes {};
    {
        std::lock_guard<std::mutex> holder(owner.counterLock);
        bytes = owner.anchor(*transport, position.getValueIn(TTimeDomain::secondsDomain));
    }
    owner.sendFullFrame(bytes);
    return true;
}
