#pragma once

// One speaker's strip in the master window: its name, level fader and value, peak, clip lamp
// and meter; the centre strip also carries the mixer's automation switches.

#include "gui/views/UImage.h"

class ZSPMixerDevice;

class JQMultiOutputStrip : public UImage {
    TARVEX_CLASS(JQMultiOutputStrip)

    static constexpr int faderReset { 0x6500 };

    JQMultiOutputStrip() = default;
    // ch is the output port the speaker plays on; the background is not owned.
    JQMultiOutputStrip(const URect& frame, UBitmap* background, ZSPMixerDevice* mixer, int ch, const char* name);

    int getOutputChannel() const { return channel; }

private:
    void addAutomationSwitches(ZSPMixerDevice& mixer);

    int channel { 0 };
};
