#pragma once

// A MIDI input port of another JACK client as an output socket. Items reach
// the driver up to the interface's look-ahead before they are due and keep
// their time; JACK places them at their frame. A system-exclusive message of
// 1024 bytes or more is not sent; one without its leading 0xF0 gets it.

#include "midi/PMidiDriverOutSocket.h"

class PJackMidiOutSocket : public PMidiDriverOutSocket {
    TARVEX_CLASS(PJackMidiOutSocket)

    static constexpr int sysexLimitBytes { 1024 };

    PJackMidiOutSocket() = default;
    PJackMidiOutSocket(PDevice* device, const char* name, std::unique_ptr<MidiOutputDriver> driver);
    ~PJackMidiOutSocket() override;

    void send(PMidiEvent* item) override;
};
