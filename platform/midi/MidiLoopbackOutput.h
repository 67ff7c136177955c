#pragma once

// The loopback backend's MIDI output: records every message it is given,
// with the time it was due and the clock's time when it was sent, for tests
// to read back. Any thread may send; reading takes a copy.

#include "platform/midi/MidiOutputDriver.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class MidiLoopbackOutput : public MidiOutputDriver {
public:
    struct SentMessage {
        std::vector<std::uint8_t> bytes;
        // The time the message was due (negative: at once).
        double dueTime { -1.0 };
        // Seconds on the program's clock when the driver got it.
        double sentTime { 0.0 };
    };

    explicit MidiLoopbackOutput(std::string name) : name(std::move(name)) { }

    bool open() override;
    void close() override { opened.store(false, std::memory_order_release); }
    bool isOpen() const override { return opened.load(std::memory_order_acquire); }
    void send(const std::uint8_t* bytes, int count, double time) override;

    // Makes the next opens fail, as a driver that refuses the port.
    void refuseOpen(bool refuse) { refusing.store(refuse, std::memory_order_release); }
    int getOpenCount() const { return openCount.load(std::memory_order_acquire); }
    const std::string& getName() const { return name; }
    std::vector<SentMessage> takeSent();
    std::vector<SentMessage> sentSoFar() const;

private:
    std::string name;
    std::atomic<bool> opened { false };
    std::atomic<bool> refusing { false };
    std::atomic<int> openCount { 0 };
    mutable std::mutex sentLock;
    std::vector<SentMessage> sent;
};
