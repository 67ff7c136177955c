#pragma once

// The Radikal SAC-2k's 145 controls on MIDI channel 16: faders with touch
// sense, dials with lamp rings and pushes, the display cells, and the
// buttons whose controller number is also their lamp's.

#include "remote/PUniRemoteControlMap.h"

class PSAC2kControlMap : public PUniRemoteControlMap {
    TARVEX_CLASS(PSAC2kControlMap)

    static constexpr const char* mapName { "Radikal SAC-2k" };
    static constexpr int midiChannel { 15 };
    static constexpr int controlCount { 145 };
    static constexpr int dialCount { 12 };
    static constexpr int stripCount { 8 };
    // Indices of the first control of each group.
    static constexpr int firstFader { 0 };
    static constexpr int firstDial { 9 };
    static constexpr int lastDial { 20 };
    static constexpr int firstDialText1 { 73 };
    static constexpr int firstDialText2 { 85 };
    static constexpr int firstButton { 97 };
    // The largest value of a text cell.
    static constexpr int textCellMax { 8388607 };

    PSAC2kControlMap();
};
