#pragma once

// The song fixture with the global transport on a fake clock, as in the
// program: the test moves the clock and the transport's timer thread ticks.

#include "midi/tests/MidiSongFixture.h"
#include "transport/TGTransport.h"
#include "transport/TTimer.h"
#include "transport/tests/FakeTimeSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace miditest {

class MidiTransportTest : public MidiSongTest {
protected:
    static constexpr std::int64_t tick = TTimer::tickNanoseconds;
    static constexpr double tickSeconds = static_cast<double>(tick) * 1e-9;

    // The play focus is given before the transport exists and taken after it
    // is gone: giving it waits for the transport's tick, which a fake clock
    // only gives when the test moves it.
    void SetUp() override {
        MidiSongTest::SetUp();
        ASSERT_TRUE(TTimer::setTimeSource(&clock));
        transport = std::make_unique<TGTransport>();
        ASSERT_TRUE(transport->openClock());
        ASSERT_TRUE(clock.waitForSleeper());
    }
    void TearDown() override {
        transport->closeClock();
        transport.reset();
        EXPECT_TRUE(TTimer::setTimeSource(nullptr));
        MidiSongTest::TearDown();
    }

    // Lets the transport's timer thread tick the given number of times.
    void ticks(int count) {
        for (int i = 0; i < count; ++i) {
            clock.advance(tick);
            ASSERT_TRUE(clock.waitForSleeper());
        }
    }
    void runFor(double songSeconds) { ticks(static_cast<int>(songSeconds / tickSeconds) + 1); }
    void startAndRun() {
        transport->start();
        for (int i = 0; i < 200 && transport->getRunState() != TGTransport::running; ++i) ticks(1);
        ASSERT_EQ(transport->getRunState(), TGTransport::running);
    }
    void locateNow(double time) {
        transport->locate(seconds(time));
        ticks(1);
        ASSERT_EQ(transport->getRunState(), TGTransport::located);
    }
    std::vector<Wire> sent() { return sentUpTo(1e18); }

    FakeTimeSource clock;
    std::unique_ptr<TGTransport> transport;
};

}  // namespace miditest
