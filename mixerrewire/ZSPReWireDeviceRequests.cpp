// ZSPReWireDevice: the transport's side - its listener, the repeating callback that moves
// due MIDI and works off the requests that came back from the device. Every request is
// checked before the transport sees it; one out of range is ignored.

#include "mixerrewire/ZSPReWireDevice.h"

#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "midi/PMidiEvent.h"
#include "midi/PMidiOutput.h"
#include "mixerrewire/ZSPReWireInput.h"
#include "transport/TGTransport.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoTrack.h"
#include "transport/TTimeDomain.h"
#include "zspdll/VE.h"

#include <cmath>

// ---- Transport listener ----------------------------------------------------------------------

bool ZSPReWireDevice::TransportPart::start() {
    owner.refreshLoop();
    return true;
}

bool ZSPReWireDevice::TransportPart::stop() {
    owner.playing.store(false, std::memory_order_release);
    const FLockHolder hold(owner.portsLock);
    for (const EventPorts& ports : owner.eventPorts) ports.input->flush();
    return true;
}

bool ZSPReWireDevice::TransportPart::locate(const TTime&) {
    std::int32_t input = 0;
    std::int32_t output = 0;
    VE_getLatencies(&input, &output);
    owner.outputLatency.store(output, std::memory_order_release);
    std::int32_t rate = 0;
    VE_getSampleRates(&rate, 0);
    if (rate > 0) owner.sampleRate.store(rate, std::memory_order_release);
    return true;
}

void ZSPReWireDevice::refreshLoop() {
    const TGTransport* transport = TGTransport::get();
    if (transport == nullptr) return;
    const double left = transport->secondsToTicks(transport->getLeftLocator().getValueIn(TTimeDomain::secondsDomain));
    const double right = transport->secondsToTicks(transport->getRightLocator().getValueIn(TTimeDomain::secondsDomain));
    loopStart.store(static_cast<std::int32_t>(std::lround(left * ticksToLibrary)), std::memory_order_release);
    loopEnd.store(static_cast<std::int32_t>(std::lround(right * ticksToLibrary)), std::memory_order_release);
    loopOn.store(transport->isCycleOn() ? 1 : 0, std::memory_order_release);
}

// ---- The repeating callback -----------------------------------------------------------------

void ZSPReWireDevice::onTimer(double time) {
    const TGTransport* transport = TGTransport::get();
    const double latency = static_cast<double>(outputLatency.load(std::memory_order_acquire)) /
                           std::max(1, sampleRate.load(std::memory_order_acquire));
    const double reference = latency + time + lookAhead;
    const double due = transport != nullptr ? transport->toTransportTime(reference) : reference;
    {
        const FLockHolder hold(portsLock);
        for (const EventPorts& ports : eventPorts) ports.input->moveDue(due);
    }
    workRequests();
}

void ZSPReWireDevice::workRequests() {
    TGTransport* transport = TGTransport::get();
    Request request;
    while (requests.pop(request)) {
        const rewire::Event& event = request.event;
        switch (event.type) {
        case rewire::midiEvent: midiFromDevice(request); break;
        case rewire::repositionRequest: reposition(event); break;
        case rewire::signatureRequest: setSignature(event); break;
        case rewire::tempoRequest: setTempo(event); break;
        case rewire::loopRequest: setLoop(event); break;
        case rewire::playRequest:
            if (transport != nullptr) transport->start();
            break;
        case rewire::stopRequest:
            if (transport != nullptr) transport->stop();
            break;
        case rewire::channelsChangedRequest:
            if (FMessenger* messenger = FMessenger::getGlobal()) messenger->post(this, new FMessage(rescanMessage));
            break;
        default: break;
        }
    }
}

void ZSPReWireDevice::reposition(const rewire::Event& event) {
    TGTransport* transport = TGTransport::get();
    if (transport == nullptr || event.value < 0) return;
    const double seconds = transport->ticksToSeconds(static_cast<double>(event.value) / ticksToLibrary);
    transport->stop();
    transport->locate(TTime(TTimeDomain::secondsDomain, seconds));
    if (playing.load(std::memory_order_acquire)) transport->start();
}

void ZSPReWireDevice::setSignature(const rewire::Event& event) {
    const int numerator = rewire::byteAt(event, 4);
    const int denominator = rewire::byteAt(event, 5);
    TGTransport* transport = TGTransport::get();
    TSignatureTrack* track = transport != nullptr ? transport->getSignatureTrack() : nullptr;
    if (track == nullptr || numerator < 1 || denominator < 1) return;
    track->setSignature(0, numerator, denominator);
}

void ZSPReWireDevice::setTempo(const rewire::Event& event) {
    const double bpm = event.value * 0.001;
    TGTransport* transport = TGTransport::get();
    TTempoTrack* track = transport != nullptr ? transport->getTempoTrack() : nullptr;
    if (track == nullptr || !(bpm >= slowestTempo && bpm <= fastestTempo)) return;
    track->setFixedTempo(static_cast<float>(bpm));
    track->setFixedMode(true);
}

void ZSPReWireDevice::setLoop(const rewire::Event& event) {
    TGTransport* transport = TGTransport::get();
    if (transport == nullptr || event.value < 0 || event.value2 <= event.value) return;
    const double left = transport->ticksToSeconds(static_cast<double>(event.value) / ticksToLibrary);
    const double right = transport->ticksToSeconds(static_cast<double>(event.value2) / ticksToLibrary);
    transport->setLocators(TTime(TTimeDomain::secondsDomain, left), TTime(TTimeDomain::secondsDomain, right));
    transport->setCycle(rewire::byteAt(event, 12) != 0);
    refreshLoop();
}

void ZSPReWireDevice::midiFromDevice(const Request& request) {
    const rewire::Event& event = request.event;
    const FLockHolder hold(portsLock);
    const auto found = findPorts(static_cast<std::int32_t>(event.bus) * 0x10000 + event.channel);
    if (found == eventPorts.end()) return;
    const TGTransport* transport = TGTransport::get();
    const double seconds =
        static_cast<double>(request.sample) / std::max(1, sampleRate.load(std::memory_order_acquire));
    auto* item = new PMidiEvent(static_cast<std::uint8_t>(event.status), static_cast<std::uint8_t>(event.data1 & 0x7F),
                                static_cast<std::uint8_t>(event.data2 & 0x7F));
    item->setStart(transport != nullptr ? transport->toReferenceTime(seconds) : seconds);
    found->output->deliver(item);
    item->release();
}
