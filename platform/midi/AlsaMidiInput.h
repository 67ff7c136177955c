#pragma once

// An input port of the ALSA sequencer, reached through RtMidi: while open,
// every message that arrives (active sensing left out) is stamped with the
// program's clock on RtMidi's thread and handed to the receiver there.

#include "platform/midi/MidiInputDriver.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class RtMidiIn;

class AlsaMidiInput : public MidiInputDriver {
public:
    explicit AlsaMidiInput(std::string name);
    ~AlsaMidiInput() override;

    bool open(MidiInputReceiver* receiver) override;
    void close() override;
    bool isOpen() const override;

    const std::string& getName() const { return name; }

private:
    static void arrived(double delta, std::vector<unsigned char>* message, void* self);

    std::string name;
    // Held while a message is delivered, so that close waits for a delivery in progress.
    mutable std::mutex receiverLock;
    MidiInputReceiver* receiver { nullptr };
    std::unique_ptr<RtMidiIn> port;
};
