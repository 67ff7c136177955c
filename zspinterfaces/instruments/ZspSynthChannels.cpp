#include "zspinterfaces/instruments/ZspSynthChannels.h"

#include "gui/values/UValue.h"
#include "zspinterfaces/AEngineLayout.h"
#include "zspinterfaces/AHostBusses.h"
#include "zspinterfaces/AHostGroupChannel.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <algorithm>

namespace {

// Submixer places taken by instruments are not group channels.
constexpr int instrumentPlaceMode = 1;
constexpr std::int32_t stereoParameter = ZSPChannel::stereoId;

ZspSynthChannels programSynthChannels;
ZspSynthChannels* installedSynthChannels = &programSynthChannels;

}  // namespace

ZspSynthChannels& ZspSynthChannels::current() {
    return *installedSynthChannels;
}

void ZspSynthChannels::install(ZspSynthChannels* channels) {
    installedSynthChannels = channels != nullptr ? channels : &programSynthChannels;
}

ZSPChannel* ZspSynthChannels::makeChannel(std::int32_t /*id*/, bool stereo, const std::string& label) {
    AHostBusses* busses = AHostBusses::global();
    if (busses == nullptr) return nullptr;
    const int places = stereo ? 2 : 1;
    const int first = busses->getSubmixerChannelCount();
    if (first + places > AEngineLayout::submixerChannels) return nullptr;
    for (int k = 0; k < places; ++k) {
        if (busses->addSubmixerChannel(first + k, label.c_str(), false, instrumentPlaceMode) != nullptr) continue;
        for (int back = k - 1; back >= 0; --back) busses->removeSubmixerChannel(first + back);
        return nullptr;
    }
    if (stereo) busses->pairSubmixerChannels(first, true);
    const int number = AEngineLayout::audioChannels + first;
    ZSPMixerDevice* mixer = ZSPMixerDevice::global();
    ZSPChannel* channel =
        mixer != nullptr ? mixer->createChannel(number, true, stereo) : new ZSPChannel("", nullptr, number, stereo);
    if (channel == nullptr) {
        for (int back = places - 1; back >= 0; --back) busses->removeSubmixerChannel(first + back);
        return nullptr;
    }
    channel->setKind(instrumentChannelKind);
    channel->setName(label.c_str());
    channel->refreshParameters();
    if (UValue* width = channel->getParameter(stereoParameter)) width->setValue(stereo ? 1 : 0);
    made.push_back({ channel, mixer == nullptr });
    return channel;
}

void ZspSynthChannels::removeChannel(ZSPChannel* channel) {
    const auto listed =
        std::find_if(made.begin(), made.end(), [channel](const Made& entry) { return entry.channel == channel; });
    if (channel == nullptr || listed == made.end()) return;
    const bool own = listed->own;
    made.erase(listed);
    const int number = channel->getChannelNumber();
    const int places = channel->isStereo() ? 2 : 1;
    // A mixer's channel goes with the mixer; once the mixer has gone there is nothing to do.
    if (own) {
        channel->release();
    } else if (ZSPMixerDevice* mixer = ZSPMixerDevice::global(); mixer != nullptr) {
        mixer->removeChannel(channel);
    }
    AHostBusses* busses = AHostBusses::global();
    const int first = number - AEngineLayout::audioChannels;
    if (busses != nullptr)
        for (int k = places - 1; k >= 0; --k) busses->removeSubmixerChannel(first + k);
    // The engine moved the later submixers down: their channels follow (those still there).
    const bool mixerThere = ZSPMixerDevice::global() != nullptr;
    for (const Made& later : made)
        if ((later.own || mixerThere) && later.channel->getChannelNumber() > number)
            later.channel->setChannelNumber(later.channel->getChannelNumber() - places);
}
