#pragma once

// A studio with a loopback interface and the MIDI ports tests connect to it,
// and a receiver that records the items a port hands it.

#include "collect/FSharedHolder.h"
#include "devices/PStudio.h"
#include "midi/PLoopbackMidiInterface.h"
#include "midi/PMidiEvent.h"
#include "midi/PMidiReceiver.h"
#include "platform/midi/MidiLoopbackOutput.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

namespace miditest {

// What a receiver saw: the status, data and start of each item, and the
// bytes of the system-exclusive ones.
struct Received {
    std::uint8_t status { 0 };
    std::uint8_t data1 { 0 };
    std::uint8_t data2 { 0 };
    double start { 0.0 };
    std::vector<std::uint8_t> sysex;
};

class RecordingReceiver : public PMidiReceiver {
public:
    void receiveMidi(std::intptr_t, PMidiEvent* item) override;
    std::vector<Received> taken();

private:
    std::mutex lock;
    std::vector<Received> items;
};

// The status, data bytes and due time of what a loopback output sent.
struct Wire {
    std::vector<std::uint8_t> bytes;
    double due { 0.0 };
    bool operator==(const Wire& other) const { return bytes == other.bytes && due == other.due; }
};
std::vector<Wire> wireOf(const std::vector<MidiLoopbackOutput::SentMessage>& sent);
void PrintTo(const Wire& wire, std::ostream* out);

// A MIDI item due at a time (negative: now), released with the holder.
FSharedHolder<PMidiEvent> item(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, double start = -1.0,
                               double length = 0.0);

class MidiStudioTest : public ::testing::Test {
protected:
    // A studio and a loopback interface with two output and one input sockets.
    void SetUp() override;
    void TearDown() override;
    MidiLoopbackOutput* wire(int index = 0) const { return loopback->getLoopbackOutput(index); }

    std::unique_ptr<PStudio> studio;
    PLoopbackMidiInterface* loopback { nullptr };
};

}  // namespace miditest
