#pragma once

// The common control strip at the mixer window's left edge: Read and Write of all, copy,
// paste and reset of the selected channel, and the meters' fall-off and peak hold.

#include "gui/views/UImage.h"

class ZSPMixerDevice;

class JQControlStrip : public UImage {
    TARVEX_CLASS(JQControlStrip)

    static constexpr int width { 60 };

    // An empty image, as the class registry makes it.
    JQControlStrip() = default;
    JQControlStrip(int height, ZSPMixerDevice* mixer);
};
