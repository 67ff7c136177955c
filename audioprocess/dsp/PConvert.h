#pragma once

// Converts between frequencies in hertz and note numbers of the equal-tempered
// scale: note 69 is the A of the reference pitch's octave above, 12 notes an
// octave, note 0 the C five octaves below middle C.

#include "collect/CmObject.h"

class PConvert : public CmObject {
    TARVEX_CLASS(PConvert)

    static constexpr float defaultReference { 220.0f };

    PConvert();

    // The program-wide converter, tuned to the default reference.
    static PConvert& sharedConverter();

    // The A that tunes the scale; note 0 becomes the C three semitones above
    // it, five octaves down.
    void setReference(float frequency);
    float getReference() const { return reference; }
    void setBaseFrequency(float frequency) { baseFrequency = frequency; }
    float getBaseFrequency() const { return baseFrequency; }

    float noteToFrequency(int note) const;
    // The nearest note, half way rounding up; the top quarter tone of an
    // octave gives the next C; -1 more than 1 Hz below note 0.
    int frequencyToNote(float frequency) const;

private:
    float baseFrequency { 0.0f };
    float reference { 0.0f };
    float step { 0.0f };
};
