#pragma once

// The program's one clock for MIDI: seconds on CLOCK_MONOTONIC, the clock the
// output sockets schedule by and the input drivers stamp arrivals with.

class MidiClock {
public:
    static double now();
};
