#include "project/PTrackMixerChannels.h"

#include "devices/PChannel.h"
#include "devices/PMixerDevice.h"
#include "engine/MRoot.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/PMidiChannel.h"

#include <algorithm>
#include <vector>

namespace {

// What a mixer window rebuilds its strips on.
constexpr FChangeMessage channelsChanged { 1 };

std::vector<PChannel*> contributedChannels(MRoot* root) {
    std::vector<MEvent*> tracks;
    root->collectTracks(tracks, true);
    std::vector<PChannel*> channels;
    for (MEvent* track : tracks)
        if (auto* midi = dynamic_cast<MMidiTrackEvent*>(track))
            if (PMidiChannel* channel = midi->getMixerChannel()) channels.push_back(channel);
    return channels;
}

}  // namespace

bool PTrackMixerChannels::follow(MRoot* root) {
    PMixerDevice* mixer = root ? root->getTrackMixer() : nullptr;
    if (!mixer) return false;
    const std::vector<PChannel*> wanted = contributedChannels(root);
    bool changed = false;
    for (int index = mixer->getNumChannels() - 1; index >= 0; --index) {
        if (std::find(wanted.begin(), wanted.end(), mixer->getChannel(index)) != wanted.end()) continue;
        mixer->removeChannel(index);
        changed = true;
    }
    for (int index = 0; index < static_cast<int>(wanted.size()); ++index) {
        PChannel* channel = wanted[static_cast<std::size_t>(index)];
        if (index < mixer->getNumChannels() && mixer->getChannel(index) == channel) continue;
        for (int at = 0; at < mixer->getNumChannels(); ++at)
            if (mixer->getChannel(at) == channel) {
                // The device holds one reference: it is kept across the move.
                channel->retain();
                mixer->removeChannel(at);
                mixer->insertChannel(channel, index);
                channel->release();
                channel = nullptr;
                break;
            }
        if (channel) mixer->insertChannel(channel, index);
        changed = true;
    }
    if (changed) mixer->changed(channelsChanged);
    return true;
}
