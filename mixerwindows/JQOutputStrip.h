#pragma once

// One output bus of the engine mixer (a pair of driver output ports) in the output window:
// its name, active switch and port pair, the two levels with faders, value boxes and a link,
// two meters with peak texts and clip lamps, and the names of the speakers routed to it.

#include "gui/views/UImage.h"

class ULabel;
class ZSPMasterOutputs;
class ZSPMixerDevice;

class JQOutputStrip : public UImage {
    TARVEX_CLASS(JQOutputStrip)

    static constexpr int width { 91 };
    static constexpr int height { 340 };
    static constexpr int faderReset { 25856 };
    static constexpr std::uint16_t busSwitchStyle { 513 };
    // The strip's texts: the scheme's font and a named colour.
    static constexpr int textFont { 5 };
    static constexpr int textColor { 3 };

    JQOutputStrip() = default;
    // The first output channel is even; the bus is half of it. The mixer device is required.
    JQOutputStrip(const URect& frame, ZSPMixerDevice* mixer, int firstChannel);

    // The speakers of the arrangement routed to the pair, when its port is active.
    void showSpeakerNames();

    int getFirstChannel() const { return firstChannel; }
    int getBus() const { return firstChannel / 2; }
    ULabel* getSpeakerLabel(int side) const { return side == 0 ? leftName : rightName; }

private:
    void addControls();
    // The mixer device's outputs, whose values the controls show.
    ZSPMasterOutputs& outputs() const;

    ZSPMixerDevice* mixer { nullptr };  // not retained
    int firstChannel { 0 };
    // Subviews.
    ULabel* leftName { nullptr };
    ULabel* rightName { nullptr };
};
