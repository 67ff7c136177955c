#pragma once

// A controller change in a MIDI part: controller number in data 1, value in data 2.

#include "midi/MMidiEvent.h"

class MMidiController : public MMidiEvent {
    TARVEX_CLASS(MMidiController)

    static constexpr std::uint8_t status { 0xB0 };

    MMidiController() = default;
    MMidiController(const MMidiController& other) = default;
    MMidiController& operator=(const MMidiController&) = delete;

    CmObject* clone() const override { return new MMidiController(*this); }
    // "Controller", translated.
    const CmText* getName() const override;
    std::uint8_t getStatus() const override { return status; }

protected:
    // Controllers of one number form a kind.
    bool isSameKind(const MMidiEvent* other) const override;
};
