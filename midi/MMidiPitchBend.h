#pragma once

// A pitch bend in a MIDI part: a 14-bit value, low bits in data 1, high bits in data 2.

#include "midi/MMidiEvent.h"

class MMidiPitchBend : public MMidiEvent {
    TARVEX_CLASS(MMidiPitchBend)

    static constexpr std::uint8_t status { 0xE0 };

    MMidiPitchBend() = default;
    MMidiPitchBend(const MMidiPitchBend& other) = default;
    MMidiPitchBend& operator=(const MMidiPitchBend&) = delete;

    CmObject* clone() const override { return new MMidiPitchBend(*this); }
    // "Pitchbend", translated.
    const CmText* getName() const override;
    std::uint8_t getStatus() const override { return status; }
    static constexpr int centre { 8192 };
    static constexpr int maximum { 16383 };

    // 14 bits: data 2 x 128 + data 1.
    int getValue() const override { return getData2() * 128 + getData1(); }
    void setValue(int value) override;
    float getNormalizedValue() const override { return static_cast<float>(getValue()) * (1.0f / maximum); }
};
