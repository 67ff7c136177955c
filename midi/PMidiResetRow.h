#pragma once

// One message of the reset a channel gets from "Reset MIDI" and when a track resets it.
#include "midi/PMidiEvent.h"

#include <cstdint>

struct PMidiResetRow {
    std::uint8_t type { 0 };
    std::uint8_t data1 { 0 };
    std::uint8_t data2 { 0 };
};

// Modulation, breath, sustain, reset all controllers, all notes off, channel
// pressure 0 (its data 2 is not sent), pitch bend to the centre.
inline constexpr PMidiResetRow midiResetRows[] {
    { PMidiEvent::controllerType, 1, 0 },
    { PMidiEvent::controllerType, 2, 0 },
    { PMidiEvent::controllerType, 64, 0 },
    { PMidiEvent::controllerType, 121, 0 },
    { PMidiEvent::controllerType, PMidiEvent::allNotesOffController, 0 },
    { PMidiEvent::channelPressureType, 0, 127 },
    { PMidiEvent::pitchBendType, 0, 64 },
};
