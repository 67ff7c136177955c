#pragma once

// Snaps a note length to a fixed note value (straight, triplet or dotted,
// 1/1 to 1/128) or, linked, to the lines of the current quantize.

#include "collect/FShared.h"

#include <cstdint>

class TSignatureTrack;

class PMidiLengthSnap : public FShared {
    TARVEX_CLASS(PMidiLengthSnap)

    static constexpr std::int16_t linkedToQuantize { 0 };
    static constexpr std::int16_t highestIndex { 24 };
    // Note values per type.
    static constexpr int valuesPerType { 8 };

    PMidiLengthSnap() = default;
    explicit PMidiLengthSnap(std::int16_t snapIndex) : snapIndex(snapIndex) { }
    PMidiLengthSnap(const PMidiLengthSnap& other) = default;

    CmObject* clone() const override { return new PMidiLengthSnap(*this); }

    // The snapped length (ticks) of a note starting at start (ticks).
    double snapLength(double start, const TSignatureTrack* signatures, double length) const;
    // The note value of an index 1..24 in ticks.
    static double unitOf(int index);

    std::int16_t getSnapIndex() const { return snapIndex; }
    void setSnapIndex(std::int16_t index) { snapIndex = index; }

private:
    double snapLinked(double start, const TSignatureTrack* signatures, double length) const;

    std::int16_t snapIndex { linkedToQuantize };
};
