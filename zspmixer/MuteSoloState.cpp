#include "zspmixer/MuteSoloState.h"

#include <algorithm>

MuteSoloState::MuteSoloState(int count)
    : channelCount(std::clamp(count, 0, ChannelMask::capacity)),
      muteSet(channelCount),
      soloSet(channelCount),
      savedMuteSet(channelCount) {
}

void MuteSoloState::clear() {
    muteSet.clearAll();
    soloSet.clearAll();
    savedMuteSet.clearAll();
    soloCount = 0;
}

void MuteSoloState::setSolo(int channel, bool on) {
    if (!covers(channel) || soloSet.isSet(channel) == on) return;
    soloSet.setTo(channel, on);
    if (on) {
        if (soloCount == 0) savedMuteSet.assign(muteSet);
        if (++soloCount == channelCount) leaveSoloMode();
    } else if (soloCount != 0 && --soloCount == 0) {
        leaveSoloMode();
    }
    if (soloCount == 0) return;
    for (int c = 0; c < channelCount; ++c) muteSet.setTo(c, !soloSet.isSet(c));
}

void MuteSoloState::setMute(int channel, bool on) {
    if (!covers(channel)) return;
    if (soloCount != 0)
        setSolo(channel, !on);
    else
        muteSet.setTo(channel, on);
}

void MuteSoloState::leaveSoloMode() {
    soloCount = 0;
    muteSet.assign(savedMuteSet);
    soloSet.clearAll();
}
