#pragma once

// Names the chord that a set of MIDI keys forms over a base key ("C", "Cmin",
// "C/G"...): keys above the base give the intervals, one octave folded down,
// and the lowest key below the base becomes the bass.

#include "collect/CmObject.h"

#include <cstdint>
#include <string>

class PChordDetection : public CmObject {
    TARVEX_CLASS(PChordDetection)

    PChordDetection() = default;
    CmObject* clone() const override { return new PChordDetection; }

    // Fills the text and answers true when the keys form a known chord; the text is
    // untouched otherwise. Keys 24 or more above the base are left out.
    bool detectChord(int baseKey, const std::int8_t* keys, int count, std::string& text) const;
    // The interval mask of the keys: bit n for n semitones above the base, bit 0 always.
    static std::uint32_t intervalMask(int baseKey, const std::int8_t* keys, int count, int* bass);
};
