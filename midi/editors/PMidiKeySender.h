#pragma once

// Sends one short MIDI message at once (time -1.0) to a track's output, on the
// track's channel when it forces one: keys pressed on screen, drawn notes and
// values sound while the user works.

#include <cstdint>

class MMidiTrack;

class PMidiKeySender {
public:
    // False when the track or its output is missing.
    static bool send(MMidiTrack* track, std::uint8_t type, int data1, int data2);
};
