#pragma once

// The common control strip at the mixer window's left edge: Read and Write of all, copy,
// paste and reset of the selected channel, the meters' fall-off and peak hold, the current
// channel's name with the list of channels, and the switch that shows the master section.

#include "gui/views/UImage.h"

class UValue;
class ZSPMixerDevice;

class JQControlStrip : public UImage {
    TARVEX_CLASS(JQControlStrip)

    static constexpr int width { 60 };

    // An empty image, as the class registry makes it.
    JQControlStrip() = default;
    // The Show Master switch and the Mixer Set menu are left out without their values.
    JQControlStrip(int height, ZSPMixerDevice* mixer, UValue* showMaster = nullptr, UValue* mixerSet = nullptr);
};
