#pragma once

// The mute and solo switches of a numbered set of mixer channels under the solo rule:
// while any channel is soloed every other one counts as muted, and the users' own mutes
// wait aside until the last solo goes (or every channel is soloed). The owner reads the
// resulting mute set and passes it to the engine or the card.

#include "zspmixer/ChannelMask.h"

class MuteSoloState {
public:
    // At most ChannelMask::capacity channels.
    explicit MuteSoloState(int channelCount);

    void clear();
    // In solo mode a mute acts as an inverse solo.
    void setMute(int channel, bool on);
    void setSolo(int channel, bool on);

    int getChannelCount() const { return channelCount; }
    int getSoloCount() const { return soloCount; }
    bool isSoloMode() const { return soloCount != 0; }
    const ChannelMask& getMuteSet() const { return muteSet; }
    const ChannelMask& getSoloSet() const { return soloSet; }
    const ChannelMask& getSavedMuteSet() const { return savedMuteSet; }

private:
    // Channels outside the count are ignored: the sets hold no flags for them.
    bool covers(int channel) const { return channel >= 0 && channel < channelCount; }
    void leaveSoloMode();

    int channelCount { 0 };
    int soloCount { 0 };
    ChannelMask muteSet;
    ChannelMask soloSet;
    ChannelMask savedMuteSet;
};
