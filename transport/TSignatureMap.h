#pragma once

// The signatures of a track as a plain sorted array, and the conversions
// between tick positions and bars, beats and ticks over it. A beat of n/d
// lasts 1920 / d ticks (integer division), a bar n beats.

#include <cstdint>
#include <vector>

struct TBarPosition;

class TSignatureMap {
public:
    struct Entry {
        std::int32_t position { 0 };  // ticks, the start of the signature's first bar
        std::int16_t numerator { 4 };
        std::int16_t denominator { 4 };
    };

    static constexpr std::int32_t ticksPerWhole = 1920;
    // Signatures whose beat lasts at least one tick.
    static constexpr int minNumerator = 1;
    static constexpr int maxNumerator = 32767;
    static constexpr int minDenominator = 1;
    static constexpr int maxDenominator = ticksPerWhole;

    static bool isValidSignature(int numerator, int denominator) {
        return numerator >= minNumerator && numerator <= maxNumerator && denominator >= minDenominator &&
               denominator <= maxDenominator;
    }
    static std::int32_t beatLength(int denominator) { return ticksPerWhole / denominator; }
    static std::int32_t barLength(int numerator, int denominator) { return numerator * beatLength(denominator); }

    // Bar, beat and tick of a position, with the bar's start, the next
    // signature's position and the signature in force.
    void ticksToBarBeat(std::int32_t ticks, TBarPosition& position) const;
    // The ticks of the position's bar, beat and tick; fills its numerator and
    // denominator. 0 for an empty map.
    std::int32_t barBeatToTicks(TBarPosition& position) const;
    // Mode 0: the nearer bar line (an exact half goes back); mode 2: the next
    // bar line once the offset into the bar exceeds the threshold; other
    // modes: the bar line at or before. Negative positions give 0; a
    // position on a signature stays.
    std::int32_t snapToBar(std::int32_t ticks, int mode, std::int32_t threshold) const;
    // Mode 0: the nearer of the signatures around the position (the later
    // one on a tie); mode 1: the one before; mode 2: the one after (the one
    // before when there is none); other modes: 0. Tick 0 and positions on a
    // signature stay.
    std::int32_t snapToSignature(std::int32_t ticks, int mode) const;

    std::vector<Entry> entries;

private:
    // The index of the last signature at or before the position (the first
    // for positions before it); -1 for an empty map.
    int indexInForce(std::int32_t ticks) const;
    bool hasSignatureAt(std::int32_t ticks) const;
    std::int64_t endOf(int index) const;
};
