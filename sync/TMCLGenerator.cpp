#include "sync/TMCLGenerator.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "devices/PStudio.h"
#include "graphed/GPreferenceManager.h"
#include "graphed/GPreferenceValue.h"
#include "midi/PMidiEvent.h"
#include "midi/PMidiOutput.h"
#include "storage/FDefaultPool.h"
#include "sync/SyncDeviceStartUp.h"
#include "sync/SyncSendPorts.h"
#include "transport/TBarPosition.h"
#include "transport/TGTransport.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTime.h"

#include <atomic>
#include <cmath>

TARVEX_DEFINE_CLASS(TMCLGenerator, PMidiDevice, 0)

namespace {

const FInitializer midiClockGeneratorHook(&TMCLGenerator::startUp, TMCLGenerator::startUpHookName);

constexpr std::int32_t clockCallbackId { 1 };
constexpr int songPositionBits { 7 };
constexpr int wholeNoteTicks { 1920 };
constexpr int quarterNoteTicks { 480 };

}  // namespace

TMCLGenerator::TMCLGenerator() : PMidiDevice(deviceName) {
    addOutput(new PMidiOutput(this, outputName), false);
}

TMCLGenerator::~TMCLGenerator() {
    deactivate();
}

CmObject* TMCLGenerator::clone() const {
    return new TMCLGenerator();
}

CmObject* TMCLGenerator::createForStudio(CmObject*) {
    return new TMCLGenerator();
}

bool TMCLGenerator::startUp() {
    addPreference();
    return syncdevices::addToStudio(deviceName, &createForStudio, syncdevices::studioFlags);
}

bool TMCLGenerator::isAlwaysStart() {
    return alwaysStart.load(std::memory_order_relaxed);
}

void TMCLGenerator::setAlwaysStart(bool on) {
    alwaysStart.store(on, std::memory_order_relaxed);
    if (FDefaultPool* defaults = FDefaultPool::getGlobal())
        defaults->setInt(syncsendports::defaultsSection, alwaysStartKey, on ? 1 : 0);
}

bool TMCLGenerator::addPreference() {
    std::int32_t stored = 0;
    if (FDefaultPool* defaults = FDefaultPool::getGlobal())
        if (defaults->readInt(syncsendports::defaultsSection, alwaysStartKey, stored))
            alwaysStart.store(stored != 0, std::memory_order_relaxed);
    GPreferenceManager* manager = GPreferenceManager::getGlobal();
    if (!manager) return false;
    const char* const path[] { preferencePage, alwaysStartTitle, nullptr };
    if (manager->getPreference(path)) return true;
    auto* preference = new GPrefBoolValue(alwaysStartTitle, &alwaysStart);
    preference->setDefaultsKey(syncsendports::defaultsSection, alwaysStartKey);
    const char* const page[] { preferencePage, nullptr };
    return manager->addPreference(preference, page, nullptr);
}

int TMCLGenerator::handleMessage(FMessage* message) {
    if (message->isNamed(activateMessage) || message->isNamed(clockActivateMessage)) {
        deactivate();
        activate();
        return 1;
    }
    return PMidiDevice::handleMessage(message);
}

bool TMCLGenerator::activate() {
    if (sending) return true;
    const CmContainer* pairs = syncsendports::readPairs(sendPortsKey);
    if (!pairs) return true;
    PDevice::activate();
    syncsendports::connectOutput(this, *pairs);
    TGTransport* transport = TGTransport::get();
    if (transport) {
        transport->addListener(&listener);
        callback = transport->addScheduledCallback(&ticker, clockCallbackId, ticksPerSongPosition, 0, false);
    }
    sending = true;
    return true;
}

bool TMCLGenerator::deactivate() {
    if (!sending) return true;
    listener.stop();
    if (TGTransport* transport = TGTransport::get()) {
        transport->removeScheduledCallback(callback);
        transport->removeListener(&listener);
    }
    callback = nullptr;
    PMidiDevice::deactivate();
    sending = false;
    return true;
}

double TMCLGenerator::firstClockPosition(double ticks, bool alwaysStart) {
    const TGTransport* transport = TGTransport::get();
    const TSignatureTrack* signatures = transport ? transport->getSignatureTrack() : nullptr;
    if (!alwaysStart || !signatures) return std::ceil(ticks / ticksPerSongPosition) * ticksPerSongPosition;
    TBarPosition bar;
    const auto whole = static_cast<std::int32_t>(std::floor(ticks));
    signatures->ticksToBarBeat(whole, bar);
    if (whole == ticks && bar.tick == 0) return bar.barStart;
    const int beatTicks = bar.denominator > 0 ? wholeNoteTicks / bar.denominator : quarterNoteTicks;
    return bar.barStart + static_cast<double>(bar.numerator) * beatTicks;
}

double TMCLGenerator::referenceTimeOf(const TGTransport& transport, double ticks) const {
    return transport.toReferenceTime(transport.ticksToSeconds(ticks));
}

void TMCLGenerator::send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, double time, double songSeconds) {
    PPort* output = getOutput(0);
    if (!output) return;
    auto* event = new PMidiEvent(status, data1, data2);
    event->setStart(time);
    if (time >= 0.0) event->setSongTime(songSeconds);
    output->deliver(event);
    event->release();
}

void TMCLGenerator::tick(bool first) {
    const TGTransport* transport = TGTransport::get();
    if (!transport || !sending || !running || isOffline()) return;
    const double now = transport->getClockNow();
    if (first) {
        const bool fromTheTop = nextClockPosition == 0.0 || isAlwaysStart();
        send(fromTheTop ? startMessage : continueMessage, 0, 0, referenceTimeOf(*transport, nextClockPosition),
             transport->ticksToSeconds(nextClockPosition));
    }
    double due = referenceTimeOf(*transport, nextClockPosition);
    if (due < now - catchUpLimit) {
        // The tempo changed under the running clock: rather than a burst of
        // every clock missed, go on from the song position of now.
        const double ticksNow = transport->secondsToTicks(transport->toTransportTime(now));
        nextClockPosition = std::ceil(ticksNow / ticksPerClock) * ticksPerClock;
        due = referenceTimeOf(*transport, nextClockPosition);
    }
    while (due <= now + lookAhead) {
        send(timingClock, 0, 0, due, transport->ticksToSeconds(nextClockPosition));
        nextClockPosition += ticksPerClock;
        due = referenceTimeOf(*transport, nextClockPosition);
    }
}

bool TMCLGenerator::Listener::start() {
    if (owner.isOffline() || !owner.sending) return true;
    owner.running = true;
    owner.tick(true);
    return true;
}

bool TMCLGenerator::Listener::stop() {
    owner.running = false;
    if (owner.isOffline() || !owner.sending) return true;
    owner.send(stopMessage, 0, 0, -1.0);
    return true;
}

bool TMCLGenerator::Listener::locate(const TTime& position) {
    const TGTransport* transport = TGTransport::get();
    if (owner.isOffline() || !owner.sending || !transport) return true;
    const double ticks = transport->secondsToTicks(position.getValueIn(TTimeDomain::secondsDomain));
    const bool alwaysStart = isAlwaysStart();
    owner.nextClockPosition = firstClockPosition(ticks, alwaysStart);
    if (alwaysStart) return true;
    const auto sixteenths = static_cast<std::int32_t>(owner.nextClockPosition / ticksPerSongPosition);
    owner.send(songPositionMessage, static_cast<std::uint8_t>(sixteenths & PMidiEvent::dataMask),
               static_cast<std::uint8_t>((sixteenths >> songPositionBits) & PMidiEvent::dataMask), -1.0);
    return true;
}
