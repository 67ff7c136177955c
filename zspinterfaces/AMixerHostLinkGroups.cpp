// AMixerHostLink: the mixer's group channels as submixer busses of the host.

#include "zspinterfaces/AHostBusses.h"
#include "zspinterfaces/AHostGroupChannel.h"
#include "zspinterfaces/AMixerHostLink.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A submixer place as the mixer's order gives it: a group's, or one another owner fills.
struct Place {
    bool group { false };
    bool secondOfPair { false };
    std::string name;
};

constexpr std::uint8_t groupMode { 0 };

// The deck numbers the submixer channels in the mixer's order, a stereo one taking two places.
std::vector<Place> wantedPlaces(const ZSPMixerDevice& mixer) {
    std::vector<Place> places;
    for (int i = 0; i < mixer.getNumChannels(); ++i) {
        const ZSPChannel* channel = mixer.channelAt(i);
        if (channel == nullptr || !(channel->getKind() & ZSPChannel::submixerKind)) continue;
        const bool group = channel->getKind() == ZSPChannel::submixerKind;
        const std::string name = channel->getNameText().getChars();
        places.push_back({ group, false, name });
        if (channel->isStereo()) places.push_back({ group, true, name });
    }
    return places;
}

bool isGroupPlace(const AHostGroupChannel* place) {
    return place != nullptr && place->mode == groupMode;
}

}  // namespace

void AMixerHostLink::followGroupChannels() {
    AHostBusses* table = AHostBusses::global();
    ZSPMixerDevice* mixer = ZSPMixerDevice::global();
    if (table == nullptr || mixer == nullptr) return;
    int index = 0;
    for (const Place& place : wantedPlaces(*mixer)) {
        if (place.group) {
            if (!isGroupPlace(table->getSubmixerChannel(index)) &&
                table->addSubmixerChannel(index, place.name.c_str(), false, groupMode) == nullptr)
                return;
            if (place.secondOfPair) table->pairSubmixerChannels(index - 1, true);
        } else {
            // A group that went sits before the places its owner keeps.
            while (isGroupPlace(table->getSubmixerChannel(index))) table->removeSubmixerChannel(index);
            if (table->getSubmixerChannel(index) == nullptr) return;
        }
        ++index;
    }
    while (index < table->getSubmixerChannelCount())
        if (isGroupPlace(table->getSubmixerChannel(index)))
            table->removeSubmixerChannel(index);
        else
            ++index;
}
