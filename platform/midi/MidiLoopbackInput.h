#pragma once

// The loopback backend's MIDI input: tests feed it bytes with a time stamp,
// and while it is open they reach its receiver on the feeding thread.

#include "platform/midi/MidiInputDriver.h"

#include <mutex>
#include <string>

class MidiLoopbackInput : public MidiInputDriver {
public:
    explicit MidiLoopbackInput(std::string name) : name(std::move(name)) { }

    bool open(MidiInputReceiver* newReceiver) override;
    void close() override;
    bool isOpen() const override;

    // False (nothing delivered) while the port is closed.
    bool feed(double time, const std::uint8_t* bytes, int count);
    const std::string& getName() const { return name; }

private:
    std::string name;
    // Held while bytes are delivered, so that close waits for a delivery in progress.
    mutable std::mutex receiverLock;
    MidiInputReceiver* receiver { nullptr };
};
