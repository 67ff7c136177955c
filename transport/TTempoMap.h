#pragma once

// The tempo map of a track as plain data: the sorted entries with their
// cached times, the fixed tempo and the fixed mode, and the conversions
// between ticks (480 per quarter note) and seconds over them. Each entry
// caches its time in seconds, so a conversion is a binary search plus a
// closed form: within a ramp the tick rate is 8 x tempo(p) ticks per second,
// seconds are its logarithmic integral and ticks the exponential solution.

#include "transport/TTempoEntryArray.h"

class TTempoMap {
public:
    static constexpr double ticksPerQuarter = 480.0;
    static constexpr float defaultBpm = 120.0f;

    double ticksToSeconds(double ticks) const;
    double secondsToTicks(double seconds) const;
    // Beats per minute in force at the position.
    double getTempoAt(double ticks) const;

    // The seconds the segment from entry `from` to entry `to` lasts, by the
    // interpolation of `to`.
    static double segmentDuration(const TTempoEntry& from, const TTempoEntry& to);

    // Keeping entry times current after an edit at the index: the entry
    // there and the one after it are recomputed, and every later entry moves
    // by the change of the last one recomputed.
    void updateTimesNear(int index);
    // Every entry from the index on recomputed.
    void updateTimesFrom(int index);

    TTempoEntryArray entries;
    float fixedTempo { defaultBpm };  // beats per minute
    bool fixedMode { false };

private:
    // The slope (BPM per quarter note) and intercept (BPM at tick 0) of the
    // ramp from a to b.
    struct Ramp {
        double slope { 0.0 };
        double intercept { 0.0 };
    };
    static Ramp rampOf(const TTempoEntry& a, const TTempoEntry& b);
    // The entry extrapolation before the map uses.
    const TTempoEntry& firstEntry() const { return entries.at(0); }
    // Recomputes the time of the entry at `index` from the one before it;
    // answers how much it changed.
    double recomputeTime(int index);
};
