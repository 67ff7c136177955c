#pragma once

// A studio with the loopback MIDI interface and a running global transport
// on a fake clock, for the clock and timecode generators: their output goes
// to the loopback, which records every message with the time it was due.

#include "testsupport/midi/MidiSocketFixture.h"
#include "transport/TGTransport.h"
#include "transport/tests/FakeTimeSource.h"

#include <memory>
#include <string>
#include <vector>

namespace generatortest {

struct Sent {
    std::vector<std::uint8_t> bytes;
    double due { 0.0 };
};

// mido's reading of each message, one line each: its type and its fields as
// mido names them ("songpos pos=9", "quarter_frame frame_type=7 frame_value=2").
std::vector<std::string> decodedByMido(const std::vector<Sent>& messages);

class GeneratorTest : public miditest::MidiStudioTest {
protected:
    static constexpr std::int64_t tickNanoseconds { 20000000 };

    void SetUp() override;
    void TearDown() override;
    // Stores the loopback's first output as the send port under the key.
    void storeSendPort(const char* key);
    // Lets the timer thread run for the seconds, tick by tick.
    void run(double seconds);
    // Locates and lets the locate be carried out.
    void locateTo(double seconds);
    // Starts and ticks until the transport runs.
    void startRunning();
    // Takes what the loopback sent, the queued timed messages first sent out.
    std::vector<Sent> sent();
    // As sent, once anything was: the MIDI output thread may be handing a message on to
    // the loopback as the test looks. Waits on the real clock (the fake one stands still),
    // a few seconds at most; empty when nothing came.
    std::vector<Sent> sentOnceAny();

    FakeTimeSource clock;
    std::unique_ptr<TGTransport> transport;
};

}  // namespace generatortest
