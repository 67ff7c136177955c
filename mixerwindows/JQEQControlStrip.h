#pragma once

// The channel settings window's control strip: the mixer window's common controls bound
// to the same mixer device parameters (read and write automation for all, the current
// channel with its stepper, copy, paste and reset, the meter switches), without Show Master;
// and the studio's write-active and read-active lamps, each with a switch that turns that
// automation off everywhere.

#include "gui/views/UImage.h"

class ZSPMixerDevice;

class JQEQControlStrip : public UImage {
    TARVEX_CLASS(JQEQControlStrip)

    static constexpr int width { 60 };
    static constexpr int height { 340 };
    static constexpr std::uint32_t upDownStyle { 66 };

    JQEQControlStrip() = default;
    explicit JQEQControlStrip(ZSPMixerDevice* mixer);

    // Not retained: the device outlives every window.
    ZSPMixerDevice* getMixer() const { return mixer; }

private:
    void addStudioAutomation();

    ZSPMixerDevice* mixer { nullptr };
};
