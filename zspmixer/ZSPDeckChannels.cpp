#include "zspmixer/ZSPDeck.h"

#include "devices/PAudioChannel.h"
#include "transport/TGTransport.h"
#include "zspdll/VE.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPHostLink.h"
#include "zspmixer/ZSPInput.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPOutput.h"
#include "zspmixer/ZSPPreviewer.h"
#include "zspmixer/ZSPRecordState.h"

#include <algorithm>
#include <utility>
#include <vector>

ZSPChannel* ZSPDeck::insertChannel(int kind, int position) {
    ZSPMixerDevice* device = mixer();
    if (!device) return nullptr;
    ZSPChannel* channel = device->createChannel(position, kind != ZSPChannelLayout::kindAudio, false);
    if (channel) reconfigurePending.store(true);
    return channel;
}

bool ZSPDeck::removeChannel(ZSPChannel* channel) {
    ZSPMixerDevice* device = mixer();
    if (!device || !channel) return false;
    const int number = channel->getChannelNumber();
    {
        const FLockHolder hold(driverLock);
        for (ZSPChannel*& entry : table)
            if (entry == channel) entry = nullptr;
    }
    channel->disconnectEngine();
    if (channel->getKind() & ZSPChannel::audioKind && !channel->isSubmixer() && number >= 0 && number < channelCount) {
        setRecordEnable(number, false);
        discardRecordFile(number);
        ZSPRecordState::instance().setStereoPair(number, false);
    }
    device->removeChannel(channel);
    reconfigurePending.store(true);
    return true;
}

// The link's number is the kind of channel the track owns: a group channel track makes a
// submixer channel, every other track an audio channel.
PChannel* ZSPDeck::createTrackChannel(std::int32_t linkNumber, std::int32_t trackNumber) {
    const int kind =
        linkNumber == ZSPChannelLayout::kindSubmixer ? ZSPChannelLayout::kindSubmixer : ZSPChannelLayout::kindAudio;
    return insertChannel(kind, trackNumber);
}

bool ZSPDeck::releaseTrackChannel(PChannel* channel) {
    auto* mixerChannel = dynamic_cast<ZSPChannel*>(channel);
    return mixerChannel && removeChannel(mixerChannel);
}

int ZSPDeck::getMaxChannels(int kind) const {
    return layout.getMaxChannels(kind, portCount);
}

void ZSPDeck::setPortCount(int pairs) {
    portCount = std::max(pairs, static_cast<int>(ZSPChannelLayout::minPortPairs));
    while (getNumOutputs() < portCount) {
        const int number = getNumOutputs();
        addInput(new ZSPInput(this, number), true);
        addOutput(new ZSPOutput(this, number), true);
    }
    while (getNumOutputs() > portCount) {
        removeInput(getInput(getNumInputs() - 1));
        removeOutput(getOutput(getNumOutputs() - 1));
    }
    if (engine.isOpen()) {
        const int missing = portCount - VE_getNumChannels();
        if (missing != 0) VE_addChannels(missing);
    }
}

ZSPChannel* ZSPDeck::channelOnNumber(int number) const {
    if (number < 0 || number >= ZSPChannelLayout::tableSize) return nullptr;
    const FLockHolder hold(driverLock);
    return table[static_cast<std::size_t>(number)];
}

void ZSPDeck::reconfigure(bool full) {
    // The preview pair moves with the channel count.
    if (previewState.load() != previewNone) previewer->stop();
    ZSPMixerDevice* device = mixer();
    const int count = device ? device->getNumChannels() : 0;
    if (full) {
        if (isRecording()) punchOut(TGTransport::get() ? TGTransport::get()->getClockPositionSeconds() : 0.0);
        for (int i = 0; i < count; ++i) device->channelAt(i)->disconnectEngine();
    }
    numberChannels();
    setPortCount(layout.getAudioInUse());
    ZSPHostLink::current().engineOpened();
    rebuildArming();
    reconfigurePending.store(false);
    relocateTransport();
}

bool ZSPDeck::renumberForWidth(const ZSPChannel* channel) {
    ZSPMixerDevice* device = mixer();
    if (!device || !channel || channelOnNumber(channel->getChannelNumber()) != channel) return false;
    ZSPChannelLayout wanted;
    if (!wanted.build(layoutEntries())) return false;
    bool moved = wanted.getPreviewChannel() != layout.getPreviewChannel();
    for (int i = 0; i < device->getNumChannels() && !moved; ++i)
        moved = wanted.numberOf(i) != device->channelAt(i)->getChannelNumber();
    if (moved) reconfigurePending.store(true);
    return moved;
}

std::vector<ZSPChannelLayout::Entry> ZSPDeck::layoutEntries() const {
    ZSPMixerDevice* device = mixer();
    const int count = device ? device->getNumChannels() : 0;
    std::vector<ZSPChannelLayout::Entry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const ZSPChannel* channel = device->channelAt(i);
        entries.push_back({ (channel->getKind() & ZSPChannel::submixerKind) != 0, channel->isStereo() });
    }
    return entries;
}

// The mixer's channels in order, numbered and entered in the table under the driver lock.
void ZSPDeck::numberChannels() {
    ZSPMixerDevice* device = mixer();
    const int count = device ? device->getNumChannels() : 0;
    const bool built = layout.build(layoutEntries());
    // Outside the driver lock: the engine stops its streaming thread, which may wait in the feeder for it.
    if (built && engine.isOpen() && VE_getNumChannels() != layout.getAudioInUse())
        VE_addChannels(layout.getAudioInUse() - VE_getNumChannels());
    const FLockHolder hold(driverLock);
    table.fill(nullptr);
    if (!built) return;
    for (int i = 0; i < count; ++i) {
        ZSPChannel* channel = device->channelAt(i);
        const int number = layout.numberOf(i);
        table[static_cast<std::size_t>(number)] = channel;
        channel->setChannelNumber(number);
        if (channel->isSubmixer()) continue;
        if (engine.isOpen()) VE_setStereo(number, channel->isStereo() ? 1 : 0);
        if (PAudioChannel* audio = audioChannel(number)) audio->setStereo(channel->isStereo());
    }
}

// Every recordable channel is armed again as its record switch says.
void ZSPDeck::rebuildArming() {
    ZSPMixerDevice* device = mixer();
    const int count = device ? device->getNumChannels() : 0;
    {
        const std::lock_guard<std::mutex> hold(maskLock);
        recordEnabledMask.clearAll();
    }
    std::vector<std::pair<int, bool>> recordable;
    for (int i = 0; i < count; ++i) {
        ZSPChannel* channel = device->channelAt(i);
        channel->connectEngine();
        if (!(channel->getKind() & ZSPChannel::audioKind) || channel->isSubmixer()) continue;
        const int number = channel->getChannelNumber();
        recordable.emplace_back(number, channel->getParameterValue(ZSPChannel::recordEnableId) != 0);
        ZSPRecordState::instance().setStereoPair(number, channel->isStereo());
        setRecordName(number, channel->getNameText().getChars());
    }
    for (const auto& [number, armed] : recordable) setRecordEnable(number, armed);
}
