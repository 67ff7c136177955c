#include "mixerrewire/ZSPReWireDevice.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FStream.h"
#include "mixerrewire/ZSPReWireInput.h"
#include "platform/rewire/ReWire.h"
#include "transport/TGTransport.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoTrack.h"
#include "zspdll/VE.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

TARVEX_DEFINE_CLASS(ZSPReWireDevice, PDevice, 0)

namespace {

ZSPReWireDevice::WindowMaker rewireWindowMaker = nullptr;

std::string rewireDeviceName(const rewire::DeviceInfo& info) {
    return std::string(info.name, strnlen(info.name, sizeof info.name));
}

// A device's names may come unterminated, its counts out of range: both are made safe
// before anything is sized by them.
void rewireSanitise(rewire::DeviceInfo& info) {
    info.size = sizeof(rewire::DeviceInfo);
    info.name[sizeof info.name - 1] = '\0';
    info.channelCount = std::clamp(info.channelCount, 0, rewire::maxChannels);
    for (auto& name : info.channelNames) name[rewire::nameSize - 1] = '\0';
    info.maxEventsOut = std::clamp(info.maxEventsOut, 0, ZSPReWireDevice::largestEventCount);
}

}  // namespace

ZSPReWireDevice::ZSPReWireDevice() : PDevice(defaultName) {
}

ZSPReWireDevice::ZSPReWireDevice(int index, const rewire::DeviceInfo& record)
    : PDevice(rewireDeviceName(record).c_str()),
      rewireIndex(index),
      info(std::make_unique<rewire::DeviceInfo>(record)) {
    rewireSanitise(*info);
    channels = std::vector<ChannelRecord>(static_cast<std::size_t>(info->channelCount));
    registerWithProgram();
}

CmObject* ZSPReWireDevice::clone() const {
    return new ZSPReWireDevice(rewireIndex, *info);
}

void ZSPReWireDevice::setWindowMaker(WindowMaker maker) {
    rewireWindowMaker = maker;
}

CmObject* ZSPReWireDevice::openWindow(int kind) {
    return kind == windowKind && rewireWindowMaker != nullptr ? rewireWindowMaker(this) : nullptr;
}

int ZSPReWireDevice::handleMessage(FMessage* message) {
    if (message == nullptr) return 0;
    if (message->isId(idleMessage)) {
        RWM2Idle();
        refreshSubmixers();
        if (VE_getBlockSize() > 0 && VE_getBlockSize() != getBlockSize()) engineReconfigured();
        return 1;
    }
    if (message->isNamed(rescanMessage)) {
        rescan();
        return 1;
    }
    if (message->isNamed(soloOnMessage) || message->isNamed(soloOffMessage)) {
        soloChannels(message->isNamed(soloOnMessage));
        return 1;
    }
    return 0;
}

// ---- Transport tracks -----------------------------------------------------------------------

void ZSPReWireDevice::update(CmObject* sender, FChangeMessage message) {
    TGTransport* transport = TGTransport::get();
    if (transport == nullptr || sender != transport || message != 1) return;
    if (transport->getTempoTrack() != tempoTrack || transport->getSignatureTrack() != signatureTrack) takeTracks();
}

void ZSPReWireDevice::takeTracks() {
    TGTransport* transport = TGTransport::get();
    TTempoTrack* tempo = transport != nullptr ? transport->getTempoTrack() : nullptr;
    TSignatureTrack* signature = transport != nullptr ? transport->getSignatureTrack() : nullptr;
    if (tempo != nullptr) tempo->retain();
    if (signature != nullptr) signature->retain();
    TTempoTrack* oldTempo = nullptr;
    TSignatureTrack* oldSignature = nullptr;
    VE_lockAudioProcessing(1);
    oldTempo = std::exchange(tempoTrack, tempo);
    oldSignature = std::exchange(signatureTrack, signature);
    VE_lockAudioProcessing(0);
    if (oldTempo != nullptr) oldTempo->release();
    if (oldSignature != nullptr) oldSignature->release();
}

void ZSPReWireDevice::dropTracks() {
    VE_lockAudioProcessing(1);
    TTempoTrack* oldTempo = std::exchange(tempoTrack, nullptr);
    TSignatureTrack* oldSignature = std::exchange(signatureTrack, nullptr);
    VE_lockAudioProcessing(0);
    if (oldTempo != nullptr) oldTempo->release();
    if (oldSignature != nullptr) oldSignature->release();
}

// ---- Buffers ------------------------------------------------------------------------------------

void ZSPReWireDevice::setUpBuffers() {
    const int size = VE_getBlockSize() > 0 ? VE_getBlockSize() : initialBlockSize;
    std::vector<rewire::Event> outputs(static_cast<std::size_t>(info->maxEventsOut));
    std::vector<rewire::Event> inputs(rewire::inputEventCapacity);
    // Open channels get buffers of the new size too: the device writes a whole block into them.
    std::vector<std::unique_ptr<float[]>> buffers(channels.size());
    for (std::size_t c = 0; c < channels.size(); ++c)
        if (channels[c].open) buffers[c] = std::make_unique<float[]>(static_cast<std::size_t>(size));
    std::int32_t rate = 0;
    VE_getSampleRates(&rate, 0);
    VE_lockAudioProcessing(1);
    driveIn->frames = size;
    outputEvents.swap(outputs);
    inputEvents.swap(inputs);
    driveOut->events = { sizeof(rewire::EventBuffer), sizeof(rewire::Event), 0, info->maxEventsOut,
                         outputEvents.data() };
    driveIn->events = { sizeof(rewire::EventBuffer), sizeof(rewire::Event), 0, rewire::inputEventCapacity,
                        inputEvents.data() };
    requests.reset(static_cast<std::size_t>(info->maxEventsOut));
    for (std::size_t c = 0; c < channels.size(); ++c) {
        if (!channels[c].open) continue;
        channels[c].buffer.swap(buffers[c]);
        driveIn->buffers[c] = channels[c].buffer.get();
    }
    if (rate > 0) sampleRate.store(rate, std::memory_order_release);
    blockSize.store(size, std::memory_order_release);
    VE_lockAudioProcessing(0);
    const rewire::AudioInfo audio { sizeof(rewire::AudioInfo), sampleRate.load(), size };
    RWM2SetAudioInfo(&audio);
}

// ---- Settings -----------------------------------------------------------------------------------

bool ZSPReWireDevice::writeTo(FArchive* archive) const {
    FStream* stream = archive != nullptr ? archive->getStream() : nullptr;
    if (stream == nullptr) return false;
    auto* self = const_cast<ZSPReWireDevice*>(this);
    if (!stream->writeInt32(0) || !stream->writeInt32(static_cast<std::int32_t>(channels.size()))) return false;
    for (std::size_t c = 0; c < channels.size(); ++c) {
        ChannelRecord& record = self->channels[c];
        if (record.open && record.engine != nullptr)
            record.snapshot = takeSettings(record.engine);
        else
            record.snapshot.clear();
        if (!stream->writeInt8(record.open ? 1 : 0) ||
            !stream->writeInt32(static_cast<std::int32_t>(record.snapshot.size())) ||
            !stream->writeBytes(record.snapshot.data(), static_cast<int>(record.snapshot.size())))
            return false;
        for (int zero = 0; zero < 4; ++zero)
            if (!stream->writeInt32(0)) return false;
    }
    return true;
}

bool ZSPReWireDevice::readFrom(FArchive* archive) {
    FStream* stream = archive != nullptr ? archive->getStream() : nullptr;
    std::int32_t ignored = 0;
    std::int32_t count = 0;
    if (stream == nullptr || !stream->readInt32(ignored) || !stream->readInt32(count) || count < 0) return false;
    for (std::int32_t c = 0; c < count; ++c) {
        std::int8_t wanted = 0;
        std::int32_t length = 0;
        if (!stream->readInt8(wanted) || !stream->readInt32(length)) return false;
        if (length < 0 || length > largestSnapshot || length > stream->remaining()) return false;
        std::vector<std::uint8_t> snapshot(static_cast<std::size_t>(length));
        if (!stream->readBytes(snapshot.data(), length)) return false;
        for (int k = 0; k < 4; ++k)
            if (!stream->readInt32(ignored)) return false;
        if (c >= static_cast<std::int32_t>(channels.size())) continue;
        ChannelRecord& record = channels[static_cast<std::size_t>(c)];
        record.wantedOpen = wanted != 0;
        if (!record.open) record.snapshot = std::move(snapshot);
        if (record.wantedOpen)
            openChannel(c);
        else
            closeChannel(c);
    }
    return true;
}
