// The ping falls due on the transport's timer thread while the console's
// lamps and faders go out on the GUI thread: it leaves only between whole
// pairs, and the two threads share nothing but the ping's marks.

#include "remote/dm2000/PDm2000Remote.h"
#include "testsupport/remote/zoneport/ZonePortFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace zoneporttest;

namespace {

bool isPing(const std::vector<std::uint8_t>& message) {
    return message == std::vector<std::uint8_t> { 0x90, 0x00, 0x00 };
}

// The first byte of a pair: a lamp's zone (Bn 0C) or a fader's high byte (Bn 00-07).
bool opensPair(const std::vector<std::uint8_t>& message) {
    return message.size() == 3 && (message[0] & 0xF0) == 0xB0 && (message[1] == 0x0C || message[1] <= 0x07);
}

}  // namespace

using Dm2000Threads = ZonePortTest;

TEST_F(Dm2000Threads, PingsDueDuringLampPairsLeaveBetweenWholePairs) {
    auto* console = addConsole<PDm2000Remote>();
    greet(console);
    std::atomic<bool> running { true };
    std::thread timer([&] {
        while (running.load(std::memory_order_acquire)) console->getPingTarget()->onTransportTime(0, 0.0);
    });
    Bytes wire;
    for (int round = 0; round < 40; ++round) {
        for (int strip = 0; strip < 8; ++strip) {
            play(console, button(0, strip, 2, true));
            play(console, button(0, 11, 2 + (round + strip) % 6, true));
        }
        const Bytes sent = sentBy(console);
        wire.insert(wire.end(), sent.begin(), sent.end());
    }
    running.store(false, std::memory_order_release);
    timer.join();
    settle();

    int pings = 0;
    for (std::size_t i = 0; i < wire.size(); ++i) {
        if (isPing(wire[i])) ++pings;
        if (i + 1 < wire.size() && opensPair(wire[i])) {
            ASSERT_FALSE(isPing(wire[i + 1])) << "a ping split the pair at message " << i;
        }
    }
    EXPECT_GT(pings, 0) << "pings fell due and went out";
}
