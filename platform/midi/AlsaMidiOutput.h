#pragma once

// An output port of the ALSA sequencer, reached through RtMidi: opening
// subscribes a port of the program to it, found again by its stable name.
// Messages go out at once; the interface's output thread sends them when due.

#include "platform/midi/MidiOutputDriver.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

class RtMidiOut;

class AlsaMidiOutput : public MidiOutputDriver {
public:
    explicit AlsaMidiOutput(std::string name);
    ~AlsaMidiOutput() override;

    // False when the sequencer or the port cannot be opened.
    bool open() override;
    void close() override;
    bool isOpen() const override { return opened.load(std::memory_order_acquire); }
    // Data without its leading 0xF0 goes out as a system-exclusive message with it.
    void send(const std::uint8_t* bytes, int count, double time) override;

    const std::string& getName() const { return name; }

private:
    std::string name;
    std::mutex portLock;
    std::unique_ptr<RtMidiOut> port;
    std::atomic<bool> opened { false };
};
