#pragma once

// An input port of the ALSA sequencer as an input socket; active sensing
// (0xFE) never reaches a port.

#include "midi/PMidiDriverInSocket.h"

class PAlsaMidiInSocket : public PMidiDriverInSocket {
    TARVEX_CLASS(PAlsaMidiInSocket)

    static constexpr std::uint8_t activeSensing { 0xFE };

    PAlsaMidiInSocket() = default;
    PAlsaMidiInSocket(PDevice* device, const char* name, std::unique_ptr<MidiInputDriver> driver)
        : PMidiDriverInSocket(device, name, std::move(driver)) { }

protected:
    bool dropsStatus(std::uint8_t status) const override { return status == activeSensing; }
};
