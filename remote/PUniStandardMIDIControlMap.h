#pragma once

// The map "Standard MIDI": sixteen channels of fader, pan, mute and two send
// controllers, the generic remote's surface until a description replaces it.

#include "remote/PUniRemoteControlMap.h"

class PUniStandardMIDIControlMap : public PUniRemoteControlMap {
    TARVEX_CLASS(PUniStandardMIDIControlMap)

    static constexpr const char* mapName { "Standard MIDI" };
    static constexpr int channelCount { 16 };

    struct Group {
        const char* nameFormat;
        std::uint16_t controller;
    };
    // In the order the entries are added; entry n of a group is on channel n - 1.
    static constexpr Group groups[] {
        { "Fader %d", 7 }, { "Pan %d", 10 }, { "Mute %d", 64 }, { "Send-1 %d", 12 }, { "Send-2 %d", 13 },
    };

    PUniStandardMIDIControlMap();
};
