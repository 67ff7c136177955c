#pragma once

// A channel pressure (aftertouch) in a MIDI part: the pressure in data 1.

#include "midi/MMidiEvent.h"

class MMidiAfterTouch : public MMidiEvent {
    TARVEX_CLASS(MMidiAfterTouch)

    static constexpr std::uint8_t status { 0xD0 };

    MMidiAfterTouch() = default;
    MMidiAfterTouch(const MMidiAfterTouch& other) = default;
    MMidiAfterTouch& operator=(const MMidiAfterTouch&) = delete;

    CmObject* clone() const override { return new MMidiAfterTouch(*this); }
    // "Aftertouch", translated.
    const CmText* getName() const override;
    std::uint8_t getStatus() const override { return status; }
    // The pressure, data 1.
    int getValue() const override { return getData1(); }
    void setValue(int value) override { setData1(static_cast<std::uint8_t>(value)); }
};
