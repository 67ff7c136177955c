#include "remote/sac2k/PSAC2kInstrBank.h"

#include "collect/FClass.h"
#include "devices/PChannel.h"
#include "devices/PDevice.h"

#include <algorithm>

TARVEX_DEFINE_CLASS_NO_FACTORY(PSAC2kInstrBank, PSAC2kMixerBank, 0)

namespace {

constexpr int sacInstrKindShift { 24 };

}  // namespace

bool PSAC2kInstrBank::activate() {
    const PDevice* mixer = engineMixer();
    const int channels = mixer ? mixer->getNumChannels() : 0;
    instrumentChannelCount = channels;
    for (int index = 0; index < channels; ++index) {
        const PChannel* channel = mixer->getChannel(index);
        if (!channel || !channel->isKindOf("ZSPChannel")) continue;
        if (((channel->getChannelKind() >> sacInstrKindShift) & instrumentKinds) == 0) {
            instrumentChannelCount = index;
            break;
        }
    }
    return true;
}

bool PSAC2kInstrBank::deactivate() {
    instrumentChannelCount = 0;
    return true;
}

int PSAC2kInstrBank::getChannelCount() const {
    return std::max(instrumentChannelCount - stripCount, 0);
}

int PSAC2kInstrBank::mapChannel(int channel, int) const {
    return channel < instrumentChannelCount ? channel : -1;
}
