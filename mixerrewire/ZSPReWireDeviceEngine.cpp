// ZSPReWireDevice: one engine block of an open device, on the engine thread. Everything it
// touches was made beforehand; it allocates nothing and takes no lock.

#include "mixerrewire/ZSPReWireDevice.h"

#include "mixerrewire/ZSPReWireInput.h"
#include "platform/rewire/ReWire.h"
#include "transport/TGTransport.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoTrack.h"
#include "zspdll/VE.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void ZSPReWireDevice::driveBlock(bool running) {
    rewire::DriveIn& in = *driveIn;
    if (!running) {
        in.playMode = 0;
        playing.store(false, std::memory_order_release);
    } else if (in.playMode != 0) {
        in.playMode = 1;
    }
    const std::int64_t position = VE_getPosition();
    if (running && position >= 0 && !playing.load(std::memory_order_acquire)) {
        playing.store(true, std::memory_order_release);
        in.playMode = 2;
    }
    placeSongPosition(position);
    in.loopStart = loopStart.load(std::memory_order_acquire);
    in.loopEnd = loopEnd.load(std::memory_order_acquire);
    in.loopOn = loopOn.load(std::memory_order_acquire);
    std::fill(std::begin(driveOut->rendered), std::end(driveOut->rendered), 0U);
    in.events.count = 0;
    const bool moving = playing.load(std::memory_order_acquire);
    for (const EventPorts& ports : eventPorts) ports.input->collect(in.events, position, in.frames, moving);
    // The device may have scribbled over the descriptor: it is ours again every block.
    driveOut->events.records = outputEvents.data();
    driveOut->events.capacity = static_cast<std::int32_t>(outputEvents.size());
    driveOut->events.count = 0;
    if (RWM2DriveAudio(handle, &in, driveOut.get()) == 1) {
        if (openChannelCount > 0) copyRenderedChannels();
        takeOutputEvents(position);
    }
    driveOut->events.count = 0;
    if (in.playMode == 2) in.playMode = 1;
}

void ZSPReWireDevice::placeSongPosition(std::int64_t position) {
    rewire::DriveIn& in = *driveIn;
    const TGTransport* transport = TGTransport::get();
    // Without a tempo track the song runs at the default tempo.
    const auto ticksAt = [this](double seconds) {
        return tempoTrack != nullptr ? tempoTrack->secondsToTicks(seconds)
                                     : seconds * defaultTempo / 1000.0 / 60.0 * ticksPerQuarter;
    };
    double ticks = 0.0;
    if (playing.load(std::memory_order_acquire) && position >= 0) {
        double seconds = static_cast<double>(position) / std::max(1, sampleRate.load(std::memory_order_acquire));
        if (transport != nullptr) seconds = transport->foldIntoCycle(seconds);
        ticks = ticksAt(seconds);
    } else if (transport != nullptr) {
        ticks = ticksAt(transport->getPositionSeconds());
    }
    in.songPosition = static_cast<std::int32_t>(std::clamp(std::lround(ticks * ticksToLibrary), 0L, 0x7FFFFFFFL));
    in.tempo = tempoTrack != nullptr ? static_cast<std::int32_t>(std::lround(tempoTrack->getTempoAt(ticks) * 1000.0))
                                     : defaultTempo;
    std::int16_t numerator = defaultNumerator;
    std::int16_t denominator = defaultDenominator;
    if (signatureTrack != nullptr)
        signatureTrack->getSignatureAt(static_cast<std::int32_t>(ticks), numerator, denominator);
    in.numerator = numerator;
    in.denominator = denominator;
}

void ZSPReWireDevice::copyRenderedChannels() {
    const auto bytes = static_cast<std::size_t>(driveIn->frames) * sizeof(float);
    for (std::size_t c = 0; c < channels.size(); ++c) {
        if (!rewire::testBit(driveOut->rendered, static_cast<int>(c))) continue;
        const ChannelRecord& record = channels[c];
        const int submixer = record.submixer.load(std::memory_order_acquire);
        float* bus = submixer >= 0 ? VE_getSubmixerChannelBus(submixer) : nullptr;
        if (bus == nullptr || record.buffer == nullptr) continue;
        VE_setSubMixerChannelAccessed(submixer);
        std::memcpy(bus, record.buffer.get(), bytes);
    }
}

void ZSPReWireDevice::takeOutputEvents(std::int64_t position) {
    const int count = std::clamp(driveOut->events.count, 0, static_cast<int>(outputEvents.size()));
    for (int i = 0; i < count; ++i) {
        Request request { outputEvents[static_cast<std::size_t>(i)], 0 };
        if (request.event.type == rewire::midiEvent) request.sample = position + request.event.value;
        if (!requests.push(request)) break;
    }
}
