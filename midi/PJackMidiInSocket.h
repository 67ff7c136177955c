#pragma once

// A MIDI output port of another JACK client as an input socket. Song
// position, tune request, undefined system messages, a stray 0xF7, active
// sensing and reset never reach a port; clock, start, continue and stop do.

#include "midi/PMidiDriverInSocket.h"

class PJackMidiInSocket : public PMidiDriverInSocket {
    TARVEX_CLASS(PJackMidiInSocket)

    PJackMidiInSocket() = default;
    PJackMidiInSocket(PDevice* device, const char* name, std::unique_ptr<MidiInputDriver> driver)
        : PMidiDriverInSocket(device, name, std::move(driver)) { }

protected:
    bool dropsStatus(std::uint8_t status) const override;
};
