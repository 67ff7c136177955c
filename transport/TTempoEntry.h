#pragma once

// One tempo change of a tempo track, held by value in the track's array.
// Entries compare by their tick position; a search key whose position is
// exactly -1.0 compares by its time in seconds instead.

#include <cstdint>
#include <iosfwd>

struct TTempoEntry {
    // How the tempo reaches this entry from the previous one.
    enum Interpolation : std::int16_t {
        kStep = 0,  // the previous tempo holds up to this entry and changes here
        kLinear = 1,  // beats per minute change linearly with the tick position
    };
    static constexpr double timeKey = -1.0;

    // Seconds per quarter note for a tempo in beats per minute, and back.
    static float tempoOfBpm(double bpm) { return static_cast<float>(60.0 / bpm); }
    static double bpmOfTempo(double tempo) { return 60.0 / tempo; }

    // -1, 0 or 1 by position (by time when either is a time key).
    int compare(const TTempoEntry& other) const;
    // " Tempo t Time s PPQ p Interp. kStep " and a line end.
    void printOn(std::ostream& out) const;

    float tempo { 0.5f };  // seconds per quarter note (120 BPM is 0.5)
    double time { 0.0 };  // seconds from the start of the track, kept by the track
    double ppq { 0.0 };  // ticks, 480 per quarter note
    std::int16_t interp { kStep };
};
