#pragma once

// A MIDI output port of another JACK client as an input socket. Song
// position, tune request, undefined system messages, a stray 0xF7, active
// sensing and reset never reach a port; clock, start, continue and stop do.
// Thru to an output socket on the same JACK client is routed in the client's
// process callback, so an echo leaves in the cycle its message arrived in.

#include "midi/PMidiDriverInSocket.h"

class PJackMidiInSocket : public PMidiDriverInSocket {
    TARVEX_CLASS(PJackMidiInSocket)

    PJackMidiInSocket() = default;
    PJackMidiInSocket(PDevice* device, const char* name, std::unique_ptr<MidiInputDriver> driver)
        : PMidiDriverInSocket(device, name, std::move(driver)) { }

    // Source channel -1 routes every channel to the destination channel. False
    // unless the output is a JACK port of the same client.
    bool connectThru(PMidiOutSocket* output, int sourceChannel, int destinationChannel) override;
    bool disconnectThru(PMidiOutSocket* output, int sourceChannel, int destinationChannel) override;

protected:
    bool dropsStatus(std::uint8_t status) const override;
};
