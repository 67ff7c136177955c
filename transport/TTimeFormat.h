#pragma once

// The text layout of one time domain kind: how a value splits into the
// components a time text shows (bars, beats, sixteenths, ticks; hours,
// minutes, seconds, frames, subframes; feet, frames, perforations; samples)
// and how components join back. The table holds one record per kind.

#include <array>
#include <cstdint>

// The components of one time, largest first; a kind uses the first
// componentCount of them.
using TTimeComponents = std::array<std::int64_t, 5>;

struct TTimeFormat {
    static constexpr int maxComponents = 5;
    static constexpr int kindCount = 11;

    // A domain value (never negative) to a count of the smallest component, and back.
    using ToUnits = std::int64_t (*)(double value);
    using FromUnits = double (*)(std::int64_t units);

    // The record of a kind (0 to 10); null for any other kind.
    static const TTimeFormat* forKind(int kind);

    // Splits a count of smallest units from the last component to the first;
    // the first component wraps at its radix.
    void splitUnits(std::int64_t units, TTimeComponents& components) const;
    // The count of smallest units the components stand for.
    std::int64_t joinUnits(const TTimeComponents& components) const;

    // Drop-frame timecode (29.97 and 30 dfps): a count of real frames to label
    // units (80 per frame label; two labels are skipped at the start of every
    // minute but each tenth), and label units back to real frames.
    static std::int64_t dropFrameToUnits(double frames);
    static double dropFrameFromUnits(std::int64_t units);

    std::int32_t componentCount { 0 };
    // Units of the next smaller component in one of this one; the first
    // component's radix is where the largest component wraps.
    std::int32_t radix[maxComponents] {};
    ToUnits toUnits { nullptr };
    FromUnits fromUnits { nullptr };
    // One character after each component but the last.
    char separators[maxComponents - 1] {};
    // Digits printed for each component, and the most read for it.
    std::int32_t digits[maxComponents] {};
    // Bit (componentCount - 1 - index): digits typed for that component are a
    // decimal fraction, padded with zeros on the right.
    std::int32_t padRightMask { 0 };
    // A text argument for the sign, then one integer per component (kind 10:
    // one 64-bit integer).
    const char* printFormat { "" };
};
