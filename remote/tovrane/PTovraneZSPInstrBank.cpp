#include "remote/tovrane/PTovraneZSPInstrBank.h"

#include "collect/FClass.h"
#include "devices/PChannel.h"
#include "devices/PDevice.h"
#include "zspmixer/ZSPChannel.h"

TARVEX_DEFINE_CLASS(PTovraneZSPInstrBank, PTovraneZSPMixerBank, 0)

bool PTovraneZSPInstrBank::activate() {
    const PDevice* device = mixer();
    const int count = device ? device->getNumChannels() : 0;
    instrumentChannelCount = count;
    for (int index = 0; index < count; ++index) {
        const PChannel* channel = device->getChannel(index);
        if (!channel || !channel->isKindOf("ZSPChannel")) continue;
        if ((static_cast<const ZSPChannel*>(channel)->getKind() &
             (ZSPChannel::instrumentKind | ZSPChannel::rewireKind)) == 0) {
            instrumentChannelCount = index;
            break;
        }
    }
    return PTovraneZSPMixerBank::activate();
}

bool PTovraneZSPInstrBank::deactivate() {
    instrumentChannelCount = 0;
    return PTovraneZSPMixerBank::deactivate();
}
