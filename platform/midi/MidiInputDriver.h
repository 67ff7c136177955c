#pragma once

// One MIDI input of a driver system, as the input sockets see it: while open
// it hands every received run of bytes, stamped with the time of arrival in
// seconds on the program's clock, to its receiver, on the driver's thread.

#include <cstdint>

class MidiInputReceiver {
public:
    virtual ~MidiInputReceiver() = default;
    virtual void receiveBytes(double time, const std::uint8_t* bytes, int count) = 0;
};

class MidiInputDriver {
public:
    virtual ~MidiInputDriver() = default;

    // The receiver is not owned and must outlive the open port.
    virtual bool open(MidiInputReceiver* receiver) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
};
