#pragma once

// Why a Standard MIDI File was not read, for the text the user is given.

enum class MidiFileRefusal {
    none,
    // The file does not begin with a header chunk.
    notMidiFile,
    // The header chunk is too short for its three numbers or longer than the file.
    damagedHeader,
    // The division gives 0 ticks per quarter note or per frame.
    zeroDivision,
    // An SMPTE division whose frame rate is none of 24, 25, 29.97 and 30.
    unknownFrameRate,
    // The reader's subclass declined the file for a reason of its own.
    declined,
};
