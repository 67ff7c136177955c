#pragma once

// The strips of the mixer window: those of the engine mixer's channels that the chosen
// mixer set shows, in the device's channel order. An audio channel goes by its number in
// the set's "Channels" folder and a group channel by its number in "Groups"; the ReWire
// and the instrument channels go by their folders as a whole.

#include "devices/PMixerSetView.h"

#include <vector>

class ZSPChannel;
class ZSPMixerDevice;

class JQMixerSetView : public PMixerSetView {
    TARVEX_CLASS(JQMixerSetView)

    JQMixerSetView() = default;
    // Shows no strips until it is given a set.
    JQMixerSetView(const URect& frame, ZSPMixerDevice* device);

    // A new speaker arrangement leaves the strips as they are; the rest is the base's.
    void update(CmObject* sender, FChangeMessage message) override;
    // The device's channel of the entry while the set shows the entry's folder. A folder
    // taken as a whole answers at its first shown entry, with each of its channels in turn.
    PChannel* channelForEntry(int folder, int channel, int k, int& flatIndex, bool& more) override;
    // The strips take the device's channel order; then the window that holds the view
    // fits itself to them and numbers them from 0.
    void fit() override;

    // The set's folder of the channel and the channel's index in it (-1 in a folder taken
    // as a whole).
    static int folderOf(const ZSPChannel& channel, int& index);

private:
    std::vector<ZSPChannel*> channelsOfFolder(int folder) const;
};
