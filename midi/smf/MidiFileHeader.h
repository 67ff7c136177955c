#pragma once

// The header record of a Standard MIDI File, as the reader finds it and the
// writer stores it.

#include <cstdint>

struct MidiFileHeader {
    // 0, 1 or 2 as stored; nobody checks it.
    std::int16_t format { 0 };
    std::int16_t trackCount { 0 };
    // 1 when the division counts ticks per SMPTE frame.
    std::int16_t smpteFlag { 0 };
    // Ticks per quarter note; with the SMPTE flag, ticks per frame.
    std::int16_t division { 0 };
    // With the SMPTE flag the negative frame rate (-24, -25, -29, -30), else 0.
    std::int16_t framesPerSecond { 0 };
};
