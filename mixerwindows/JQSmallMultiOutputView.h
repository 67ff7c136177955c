#pragma once

// The compact master section of the mixer window for more than two speakers: a meter strip
// per speaker, the master fader strip, the automation switches, the linked-faders switch for
// exactly two speakers and a badge for more than three.

#include "gui/views/UView.h"

class ZSPMixerDevice;

class JQSmallMultiOutputView : public UView {
    TARVEX_CLASS(JQSmallMultiOutputView)

    static constexpr int height { 356 };
    static constexpr int switchMargin { 27 + 36 };

    JQSmallMultiOutputView() = default;
    explicit JQSmallMultiOutputView(ZSPMixerDevice* mixer);

    // The strips of the mixer's speaker arrangement, made again from nothing.
    void build();

private:
    void addSwitches(int speakers);

    ZSPMixerDevice* mixer { nullptr };
};
