#pragma once

// A MIDI input port of another JACK client as an output socket. Items reach
// the driver up to the interface's look-ahead before they are due. What a
// player placed on the song goes at the server's frame for that place: the
// frame the transport's start sounds at, plus the song's seconds since then
// in frames, so that the notes keep the song's spacing and lengths to the
// frame whatever the program's clock does against the server's. Other timed
// items go at the frame JACK expects to sound at their time. A system-exclusive
// message of 1024 bytes or more is not sent; one without its leading 0xF0 gets it.

#include "midi/PMidiDriverOutSocket.h"

#include <cstdint>
#include <optional>

class JackMidiOutput;

class PJackMidiOutSocket : public PMidiDriverOutSocket {
    TARVEX_CLASS(PJackMidiOutSocket)

    static constexpr int sysexLimitBytes { 1024 };

    PJackMidiOutSocket() = default;
    PJackMidiOutSocket(PDevice* device, const char* name, std::unique_ptr<MidiOutputDriver> driver);
    ~PJackMidiOutSocket() override;

    void send(PMidiEvent* item) override;

private:
    // The server's frame of an item a player placed on the song; none for
    // other items, or without a JACK port or a transport.
    std::optional<std::uint32_t> songFrameOf(const PMidiEvent* item);

    // Null when the driver is not a JACK port (tests give other drivers).
    JackMidiOutput* jackOutput { nullptr };
    // The transport's start on the program's clock and the frame it sounds at,
    // found at the first item placed after each start (under the queue lock).
    double anchorTime { -1.0 };
    std::uint32_t anchorFrame { 0 };
};
