#pragma once

// A polyphonic key pressure in a MIDI part: key in data 1, pressure in data 2.

#include "midi/MMidiEvent.h"

class MMidiPolyPressure : public MMidiEvent {
    TARVEX_CLASS(MMidiPolyPressure)

    static constexpr std::uint8_t status { 0xA0 };

    MMidiPolyPressure() = default;
    MMidiPolyPressure(const MMidiPolyPressure& other) = default;
    MMidiPolyPressure& operator=(const MMidiPolyPressure&) = delete;

    CmObject* clone() const override { return new MMidiPolyPressure(*this); }
    // "Poly Pressure", translated.
    const CmText* getName() const override;
    std::uint8_t getStatus() const override { return status; }

protected:
    // Pressures of one key form a kind.
    bool isSameKind(const MMidiEvent* other) const override;
};
