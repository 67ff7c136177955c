#pragma once

// A rhythmic grid that moves musical positions (ticks, 1920 per whole note)
// onto its lines. Every grid is laid out from the start of the bar holding
// the position, so bars of any time signature are handled; a line that
// would pass the next time-signature change is replaced by the change.

#include "collect/FShared.h"

class CmText;
class TSignatureTrack;

class MMidiQuantize : public FShared {
    TARVEX_CLASS(MMidiQuantize)

    // Modes of quantize.
    static constexpr int nearestLine { 0 };
    static constexpr int lineAtOrBefore { 1 };
    static constexpr int lineAfter { 2 };
    // Ticks.
    static constexpr double ticksPerQuarter { 480.0 };
    static constexpr double ticksPerWhole { 1920.0 };

    MMidiQuantize() = default;
    MMidiQuantize(const MMidiQuantize& other) = default;

    // The grid position for a position in ticks; the signatures give its bar
    // (4/4 throughout without them).
    virtual double quantize(double position, const TSignatureTrack* signatures, int mode) const;
    // How many bars one period of the grid spans.
    virtual int getBarsPerPeriod() const { return 1; }
    // The offset of line k from the bar start.
    virtual double getLinePosition(int k) const = 0;
    // How many lines a bar has at most; -1 for lines without end.
    virtual int getLineCount() const { return -1; }
    // Replaces the text with the setting's display text.
    virtual void getDescription(CmText& text) const = 0;

protected:
    // The bar holding a position: its start and the next signature change.
    struct Bar {
        double start { 0.0 };
        double nextChange { 0.0 };
        double length { ticksPerWhole };
    };
    static Bar barOf(double position, const TSignatureTrack* signatures);
    // Between two lines, by mode: the lower on a tie of mode 0.
    static bool choosesUpper(double lower, double upper, double offset, int mode);
};
