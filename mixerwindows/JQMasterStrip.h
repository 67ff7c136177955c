#pragma once

// The stereo master section: the master level with its fader, the meters, peaks and clip
// lamps of output ports 0 and 1, the master insert and linked-faders switches, the mixer
// device's automation switches and the port pair the first bus plays on.

#include "gui/views/UImage.h"

class ZSPMixerDevice;

class JQMasterStrip : public UImage {
    TARVEX_CLASS(JQMasterStrip)

    static constexpr int width { 89 };
    static constexpr int height { 356 };
    static constexpr int faderReset { 0x6500 };

    // An empty image, as the class registry makes it.
    JQMasterStrip() = default;
    explicit JQMasterStrip(ZSPMixerDevice* mixer);

private:
    void addSwitches(ZSPMixerDevice& mixer);
    void addLevel(ZSPMixerDevice& mixer);
    void addPortSide(ZSPMixerDevice& mixer, int port, int left);
};
