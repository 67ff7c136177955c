#include "zspmixer/ZSPMixerDevice.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPChannelValue.h"
#include "zspmixer/ZSPVolumeValue.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(ZSPMixerDevice, PMixerDevice, 0)

namespace {

UTranslationRecord groupChannelTitle { "Group Channel Title" };
constexpr int unityGain { 25856 };
constexpr FChangeMessage channelsChanged { 1 };

}  // namespace

ZSPMixerDevice::ZSPMixerDevice()
    : PMixerDevice(deviceName), selectedChannelValue(new ZSPChannelValue(this)), masterGainValue(new ZSPVolumeValue) {
    selectedChannelValue->setClient(this, selectedChannelTag);
    masterGainValue->setClient(this, masterGainTag);
    masterGainValue->setValue(unityGain);
}

ZSPMixerDevice::~ZSPMixerDevice() {
    selectedChannelValue->setClient(nullptr, 0);
    masterGainValue->setClient(nullptr, 0);
}

UValue* ZSPMixerDevice::getParameter(std::int32_t id) const {
    if (id == selectedChannelTag) return selectedChannelValue.get();
    if (id == masterGainTag) return masterGainValue.get();
    return nullptr;
}

void ZSPMixerDevice::update(CmObject* sender, FChangeMessage message) {
    if (sender == selectedChannelValue.get()) {
        setModified();
        if (ZSPChannel* channel = channelAt(selectedChannelValue->getValue())) selectChannel(channel);
        return;
    }
    PMixerDevice::update(sender, message);
}

int ZSPMixerDevice::countSubmixerChannels() const {
    int count = 0;
    for (int i = 0; i < getNumChannels(); ++i) {
        const ZSPChannel* channel = channelAt(i);
        if (channel != nullptr && (channel->getKind() & ZSPChannel::submixerKind)) count += channel->isStereo() ? 2 : 1;
    }
    return count;
}

ZSPChannel* ZSPMixerDevice::createChannel(int routingWord, bool group, bool stereo) {
    if (group && countSubmixerChannels() + (stereo ? 2 : 1) > maxSubmixerChannels) return nullptr;
    // The engine numbers audio channels 0..501: a 503rd would take the first submixer's number.
    if (!group && audioChannelCount >= maxAudioChannels) return nullptr;
    auto* channel = new ZSPChannel(newChannelName, this, routingWord, stereo);
    if (group && !(channel->getKind() & ZSPChannel::submixerKind)) channel->setKind(ZSPChannel::submixerKind);
    if (!group) channel->setKind(ZSPChannel::audioKind);
    channel->setPositionNumber(static_cast<std::uint32_t>(routingWord));
    insertChannelSorted(channel);
    if (!group) {
        ++audioChannelCount;
    } else {
        int groups = 0;
        for (int i = 0; i < getNumChannels(); ++i)
            if (channelAt(i)->getKind() & ZSPChannel::submixerKind) ++groups;
        char name[64] {};
        std::snprintf(name, sizeof name, "%s %02d", getTranslatedString(&groupChannelTitle), groups);
        channel->setName(name);
    }
    if (ZSPChannel* first = channelAt(0)) {
        first->getParameter(ZSPChannel::selectId)->setValue(1);
        selectedChannelValue->setValue(0);
    }
    channel->clearModified();
    changed(channelsChanged);
    return channel;
}

bool ZSPMixerDevice::removeChannel(ZSPChannel* channel) {
    const int position = indexOfChannel(channel);
    if (position < 0) return true;
    if (!(channel->getKind() & ZSPChannel::submixerKind)) --audioChannelCount;
    PDevice::removeChannel(position);
    changed(channelsChanged);
    return true;
}

void ZSPMixerDevice::selectChannel(ZSPChannel* channel, bool extend) {
    const int position = indexOfChannel(channel);
    if (position < 0) return;
    selectedChannelValue->setValue(position);
    for (int i = 0; i < getNumChannels(); ++i) {
        UValue* select = channelAt(i)->getParameter(ZSPChannel::selectId);
        if (i == position)
            select->setValue(1);
        else if (!extend)
            select->setValue(0);
    }
}

ZSPChannel* ZSPMixerDevice::getSelectedChannel(int n) const {
    for (int i = 0; i < getNumChannels(); ++i) {
        ZSPChannel* channel = channelAt(i);
        if (channel->getParameterValue(ZSPChannel::selectId) != 0 && n-- == 0) return channel;
    }
    return nullptr;
}

int ZSPMixerDevice::indexOfChannel(const ZSPChannel* channel) const {
    for (int i = 0; i < getNumChannels(); ++i)
        if (getChannel(i) == channel) return i;
    return -1;
}

ZSPChannel* ZSPMixerDevice::channelAt(int position) const {
    return dynamic_cast<ZSPChannel*>(getChannel(position));
}

void ZSPMixerDevice::getChannelName(int position, CmText& text) const {
    const ZSPChannel* channel = channelAt(position);
    text.assign(channel != nullptr ? channel->getNameText().getChars() : "");
}

bool ZSPMixerDevice::idleTick() {
    return getNeedsSort() && sortChannels();
}

int ZSPMixerDevice::handleMessage(FMessage* message) {
    if (message == nullptr || !message->isId(idleMessage)) return 0;
    idleTick();
    return 1;
}
