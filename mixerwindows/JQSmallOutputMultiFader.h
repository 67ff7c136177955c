#pragma once

// The fader strip of the compact master section: the master level and the master insert switch.

#include "gui/views/UImage.h"

class ZSPMixerDevice;

class JQSmallOutputMultiFader : public UImage {
    TARVEX_CLASS(JQSmallOutputMultiFader)

    static constexpr int faderReset { 0x6500 };

    JQSmallOutputMultiFader() = default;
    JQSmallOutputMultiFader(const URect& frame, ZSPMixerDevice* mixer);
};
