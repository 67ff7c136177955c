#pragma once

// A free quantize grid: a list of positions per bar (ticks from the bar
// start, ascending). Patterns arrive through stored settings only.

#include "midi/MMidiQuantize.h"

#include <cstdint>
#include <vector>

class MQuantizePattern : public MMidiQuantize {
    TARVEX_CLASS(MQuantizePattern)

    // A stored pattern keeps at most this many positions.
    static constexpr std::uint32_t maximumPositions { 4096 };
    static constexpr const char* descriptionText { "Pattern" };

    MQuantizePattern() = default;
    MQuantizePattern(const MQuantizePattern& other) = default;

    CmObject* clone() const override { return new MQuantizePattern(*this); }
    bool isEqual(const CmObject* other) const override;
    // uint32 count, then count float64 positions. A count beyond the bytes
    // left is refused; positions past the maximum are read and dropped.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    double getLinePosition(int k) const override;
    int getLineCount() const override { return static_cast<int>(positions.size()); }
    // "Pattern".
    void getDescription(CmText& text) const override;

    // After any equal positions already present; ignored at the maximum.
    void insert(double position);
    const std::vector<double>& getPositions() const { return positions; }

private:
    std::vector<double> positions;
};
