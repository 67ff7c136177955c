#pragma once

// One speaker of the compact master section: its name, clip lamp and meter.

#include "gui/views/UImage.h"

class ZSPMixerDevice;

class JQSmallOutputMultiVu : public UImage {
    TARVEX_CLASS(JQSmallOutputMultiVu)

    // The first strip is wider; its controls sit this much further right.
    static constexpr int firstShift { 6 };

    JQSmallOutputMultiVu() = default;
    // ch is the output port the speaker plays on.
    JQSmallOutputMultiVu(const URect& frame, ZSPMixerDevice* mixer, int ch, const char* name, bool first);
};
