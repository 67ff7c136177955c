#include "remote/tovrane/PTovraneZSPGroupBank.h"

#include "collect/FClass.h"
#include "devices/PChannel.h"
#include "devices/PDevice.h"
#include "zspmixer/ZSPChannel.h"

TARVEX_DEFINE_CLASS(PTovraneZSPGroupBank, PTovraneZSPMixerBank, 0)

// The first run of group channels in index order; channels that are missing
// or not mixer channels are passed over, and a later run is not counted.
bool PTovraneZSPGroupBank::activate() {
    firstGroupChannel = -1;
    groupChannelCount = 0;
    const PDevice* device = mixer();
    const int count = device ? device->getNumChannels() : 0;
    for (int index = 0; index < count; ++index) {
        const PChannel* channel = device->getChannel(index);
        if (!channel || !channel->isKindOf("ZSPChannel")) continue;
        const bool group = static_cast<const ZSPChannel*>(channel)->getKind() == ZSPChannel::submixerKind;
        if (firstGroupChannel < 0) {
            if (group) firstGroupChannel = index;
            continue;
        }
        if (!group) {
            groupChannelCount = index - firstGroupChannel;
            break;
        }
    }
    if (firstGroupChannel >= 0 && groupChannelCount == 0) groupChannelCount = count - firstGroupChannel;
    return PTovraneZSPMixerBank::activate();
}

bool PTovraneZSPGroupBank::deactivate() {
    groupChannelCount = 0;
    return PTovraneZSPMixerBank::deactivate();
}

int PTovraneZSPGroupBank::mapChannel(int channel, int) const {
    return channel >= 0 && channel < groupChannelCount ? firstGroupChannel + channel : -1;
}
