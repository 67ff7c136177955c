#pragma once

// A note number 0..127 shown and typed as a note name with its octave (60 is
// "C3"), within a range the owner may narrow.

#include "gui/values/UValue.h"

class PMidiNoteValue : public UValue {
    TARVEX_CLASS(PMidiNoteValue)

    static constexpr int lowestNote { 0 };
    static constexpr int highestNote { 127 };
    static constexpr int lowestOctave { -2 };
    static constexpr int highestOctave { 8 };

    PMidiNoteValue() : PMidiNoteValue(0) { }
    explicit PMidiNoteValue(int note);
    // Starts at 0 and is constrained to the bounds at once.
    PMidiNoteValue(int min, int max);
    PMidiNoteValue(const PMidiNoteValue& other) = default;

    CmObject* clone() const override { return new PMidiNoteValue(*this); }

    // Constrained to the range; notifies when it changed.
    void setValue(int newValue) override;
    int getValue() const override { return value; }
    int getMin() const override { return min; }
    // Bounds outside 0..127 are ignored; the value is constrained again.
    void setMin(int newMin) override;
    int getMax() const override { return max; }
    void setMax(int newMax) override;
    // The note name followed by the octave: "C-2", "C#3", "G8".
    void toString(CmText& out) const override;
    // A note name (any case, blanks inside allowed) and an octave; an unknown
    // name changes nothing.
    void fromString(const char* text) override;

    // The note number a text names, or -1.
    static int parseNoteName(const char* text);

private:
    int value { 0 };
    int min { lowestNote };
    int max { highestNote };
};
