// ZSPReWireDevice: the device's audio channels as submixer channels of the engine mixer.
// A stereo pair opens and closes as one, on one engine channel, its even channel the left
// half. What the engine thread reads changes only under the audio lock, and buffers are
// made before and freed after it.

#include "mixerrewire/ZSPReWireDevice.h"

#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "gui/values/UValue.h"
#include "zspdll/VE.h"
#include "zspinterfaces/AHostBusses.h"
#include "zspinterfaces/instruments/ZspSynthChannels.h"
#include "zspmixer/ZSPChannel.h"

#include <cstring>

namespace {

// Submixer places of ReWire channels (instrument channels are mode 1, plain groups 0).
constexpr int rewirePlaceMode = 2;

}  // namespace

bool ZSPReWireDevice::isPaired(int index) const {
    return rewire::testBit(info->stereoPairs, index / 2) && (index | 1) < info->channelCount;
}

int ZSPReWireDevice::pairFirst(int index) const {
    return isPaired(index) ? index & ~1 : index;
}

bool ZSPReWireDevice::isChannelOpen(int index) const {
    return index >= 0 && index < getChannelCount() && channels[static_cast<std::size_t>(index)].open;
}

ZSPChannel* ZSPReWireDevice::getEngineChannel(int index) const {
    return isChannelOpen(index) ? channels[static_cast<std::size_t>(index)].engine : nullptr;
}

std::string ZSPReWireDevice::getChannelName(int index) const {
    if (index < 0 || index >= getChannelCount()) return {};
    return info->channelNames[index];
}

std::string ZSPReWireDevice::getChannelDisplayName(int index) const {
    if (const ZSPChannel* engine = getEngineChannel(index)) {
        const char* name = engine->getNameText().getChars();
        return name != nullptr ? name : "";
    }
    return getChannelName(index);
}

void ZSPReWireDevice::setChannelDisplayName(int index, const std::string& name) {
    ZSPChannel* engine = getEngineChannel(index);
    if (engine == nullptr) return;
    engine->setName(name.c_str());
    changed(0);
}

std::vector<std::uint8_t> ZSPReWireDevice::takeSettings(ZSPChannel* channel) {
    FSharedHolder<FMemoryStream> block(new FMemoryStream);
    {
        FStreamArchive archive(block.get(), true);
        if (!channel->writeTo(&archive)) return {};
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(block->getData());
    return std::vector<std::uint8_t>(bytes, bytes + block->getLength());
}

void ZSPReWireDevice::giveSettings(ZSPChannel* channel, const std::vector<std::uint8_t>& settings) {
    if (settings.empty()) return;
    FSharedHolder<FMemoryStream> block(new FMemoryStream);
    if (!block->writeBytes(settings.data(), static_cast<int>(settings.size()))) return;
    block->rewind();
    FStreamArchive archive(block.get(), false);
    channel->readFrom(&archive);
}

bool ZSPReWireDevice::openChannel(int index) {
    if (index < 0 || index >= getChannelCount()) return false;
    if (channels[static_cast<std::size_t>(index)].open) return true;
    const int first = pairFirst(index);
    const bool stereo = isPaired(index);
    const auto id = static_cast<std::int32_t>(channelIdBase + static_cast<std::uint32_t>(rewireIndex) * channelIdStep +
                                              static_cast<std::uint32_t>(first));
    ZSPChannel* engine = ZspSynthChannels::current().makeChannel(id, stereo, getChannelName(first));
    if (engine == nullptr) {
        rescan();
        return false;
    }
    // The submixer kind makes a channel stereo: a mono channel is made mono again.
    engine->setKind(channelKind);
    if (UValue* width = engine->getParameter(ZSPChannel::stereoId)) width->setValue(stereo ? 1 : 0);
    const int submixer = engine->getChannelNumber() - firstSubmixer;
    if (AHostBusses* busses = AHostBusses::global())
        for (int k = 0; k < (stereo ? 2 : 1); ++k) busses->setSubmixerMode(submixer + k, rewirePlaceMode);
    const auto frames = static_cast<std::size_t>(getBlockSize());
    auto left = std::make_unique<float[]>(frames);
    auto right = stereo ? std::make_unique<float[]>(frames) : nullptr;
    VE_lockAudioProcessing(1);
    for (int half = 0; half < (stereo ? 2 : 1); ++half) {
        ChannelRecord& record = channels[static_cast<std::size_t>(first + half)];
        record.engine = engine;
        record.half = half;
        record.open = true;
        record.buffer = std::move(half == 0 ? left : right);
        record.submixer.store(submixer + half, std::memory_order_release);
        driveIn->buffers[first + half] = record.buffer.get();
        rewire::setBit(driveIn->wanted, first + half, record.buffer != nullptr);
    }
    ++openChannelCount;
    VE_lockAudioProcessing(0);
    giveSettings(engine, channels[static_cast<std::size_t>(first)].snapshot);
    changed(0);
    rescan();
    return true;
}

void ZSPReWireDevice::closeChannel(int index) {
    if (!isChannelOpen(index)) return;
    const int first = pairFirst(index);
    const bool stereo = isPaired(index);
    ChannelRecord& lead = channels[static_cast<std::size_t>(first)];
    ZSPChannel* engine = lead.engine;
    lead.snapshot = takeSettings(engine);
    std::unique_ptr<float[]> freed[2];
    VE_lockAudioProcessing(1);
    for (int half = 0; half < (stereo ? 2 : 1); ++half) {
        ChannelRecord& record = channels[static_cast<std::size_t>(first + half)];
        rewire::setBit(driveIn->wanted, first + half, false);
        driveIn->buffers[first + half] = nullptr;
        freed[half] = std::move(record.buffer);
        record.engine = nullptr;
        record.open = false;
        record.submixer.store(-1, std::memory_order_release);
    }
    --openChannelCount;
    VE_lockAudioProcessing(0);
    ZspSynthChannels::current().removeChannel(engine);
    refreshEverySubmixer();
    changed(0);
}

void ZSPReWireDevice::closeAllChannels() {
    for (int c = 0; c < getChannelCount(); ++c) closeChannel(c);
}

void ZSPReWireDevice::refreshSubmixers() {
    for (ChannelRecord& record : channels)
        if (record.open && record.engine != nullptr)
            record.submixer.store(record.engine->getChannelNumber() + record.half - firstSubmixer,
                                  std::memory_order_release);
}
