#include "audioprocess/processes/PChordDetection.h"

#include "collect/FClass.h"
#include "program/texts/PStdString.h"

#include <iterator>

TARVEX_DEFINE_CLASS(PChordDetection, CmObject, 0)

namespace {

struct ChordEntry {
    std::uint32_t mask;
    const char* name;
};

// Searched in order: the first equal mask names the chord.
constexpr ChordEntry chordTable[] = {
    { 0x91, "" },       { 0x89, "min" },     { 0x51, "-5" },    { 0x49, "dim" },     { 0x111, "+5" },
    { 0xa1, "sus4" },   { 0x4a1, "7 sus4" }, { 0x491, "7" },    { 0x891, "maj7" },   { 0x489, "m7" },
    { 0x449, "m7/-5" }, { 0x495, "7/9" },    { 0x493, "7/-9" }, { 0x499, "7/+9" },   { 0x249, "0 7" },
    { 0x291, "6" },     { 0x289, "m6" },     { 0x295, "6/9" },  { 0x8a1, "maj7/4" }, { 0x451, "7/+11" },
    { 0x95, "9" },      { 0x93, "-9" },      { 0x99, "+9" },    { 0x85, "2" },       { 0x83, "-2" },
};

// Keys up to this far above the base count, one octave folded down; keys further up are ignored.
constexpr int chordWidestInterval { 23 };

std::string chordNoteName(int key) {
    const char* name = PStdString::getNoteName(((key % 12) + 12) % 12);
    return name ? name : "";
}

}  // namespace

std::uint32_t PChordDetection::intervalMask(int baseKey, const std::int8_t* keys, int count, int* bass) {
    std::uint32_t mask = 1;
    for (int i = 0; i < count; ++i) {
        int n = keys[i] - baseKey;
        if (n > 11) n -= 12;
        if (n > chordWidestInterval - 12) continue;
        if (n > 0)
            mask |= 1u << n;
        else if (n < 0 && bass && (*bass < 0 || keys[i] < *bass))
            *bass = keys[i];
    }
    return mask;
}

bool PChordDetection::detectChord(int baseKey, const std::int8_t* keys, int count, std::string& text) const {
    int bass = -1;
    const std::uint32_t mask = intervalMask(baseKey, keys, count, &bass);
    for (const ChordEntry& entry : chordTable) {
        if (entry.mask != mask) continue;
        text = chordNoteName(baseKey) + entry.name;
        if (bass >= 0) text += "/" + chordNoteName(bass);
        return true;
    }
    return false;
}
