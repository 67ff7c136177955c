#pragma once

// One MIDI output of a driver system, as the output sockets see it: opened
// while the socket is active and connected, then handed complete messages
// (a short message of one to three bytes, or a whole system-exclusive
// message). Backends: the loopback (tests), later ALSA and JACK MIDI.

#include <cstdint>

class MidiOutputDriver {
public:
    // Opens a system-exclusive message; the drivers put it before data sent without it.
    static constexpr std::uint8_t sysexStart { 0xF0 };

    virtual ~MidiOutputDriver() = default;

    // False when the driver refused; the socket tries again at its next connect.
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // One message, due at the given time in seconds on the program's clock (a
    // negative time: now). Drivers that cannot schedule send at once.
    // Ignored while the port is closed.
    virtual void send(const std::uint8_t* bytes, int count, double time) = 0;
    // Hands on what send buffered.
    virtual void flush() { }
    // Takes back what send handed on ahead of its time and the port has not
    // sent yet; its note-offs go at once, so that no note is left sounding.
    // Drivers that send at once hold nothing back.
    virtual void dropAhead() { }
};
