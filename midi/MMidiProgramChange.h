#pragma once

// A program change in a MIDI part: the program in data 1.

#include "midi/MMidiEvent.h"

class MMidiProgramChange : public MMidiEvent {
    TARVEX_CLASS(MMidiProgramChange)

    static constexpr std::uint8_t status { 0xC0 };

    MMidiProgramChange() = default;
    MMidiProgramChange(const MMidiProgramChange& other) = default;
    MMidiProgramChange& operator=(const MMidiProgramChange&) = delete;

    CmObject* clone() const override { return new MMidiProgramChange(*this); }
    // "Program Change", translated.
    const CmText* getName() const override;
    std::uint8_t getStatus() const override { return status; }
    // The program, data 1.
    int getValue() const override { return getData1(); }
    void setValue(int value) override { setData1(static_cast<std::uint8_t>(value)); }
};
