#include "remote/sac2k/PSAC2kGroupBank.h"

#include "collect/FClass.h"
#include "devices/PChannel.h"
#include "devices/PDevice.h"

#include <algorithm>

TARVEX_DEFINE_CLASS_NO_FACTORY(PSAC2kGroupBank, PSAC2kMixerBank, 0)

namespace {

// The engine mixer channel's kind bits sit in the top byte of its channel kind.
constexpr int sacGroupKindShift { 24 };

}  // namespace

bool PSAC2kGroupBank::activate() {
    firstGroupChannel = -1;
    groupChannelCount = 0;
    const PDevice* mixer = engineMixer();
    const int channels = mixer ? mixer->getNumChannels() : 0;
    int end = channels;
    for (int index = 0; index < channels; ++index) {
        const PChannel* channel = mixer->getChannel(index);
        if (!channel || !channel->isKindOf("ZSPChannel")) continue;
        const bool group = (channel->getChannelKind() >> sacGroupKindShift) == groupKind;
        if (firstGroupChannel < 0) {
            if (group) firstGroupChannel = index;
        } else if (!group) {
            end = index;
            break;
        }
    }
    if (firstGroupChannel >= 0) groupChannelCount = end - firstGroupChannel;
    return true;
}

bool PSAC2kGroupBank::deactivate() {
    groupChannelCount = 0;
    return true;
}

int PSAC2kGroupBank::getChannelCount() const {
    return std::max(groupChannelCount - stripCount, 0);
}

int PSAC2kGroupBank::mapChannel(int channel, int) const {
    return channel < groupChannelCount ? firstGroupChannel + channel : -1;
}
