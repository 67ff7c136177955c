// The MIDI clock generator over "JACK MIDI" on a dummy server, on the real
// clock: a JACK client of the test gets Start and then the timing clocks at
// 120 BPM, 1000 frames apart at 48 kHz.

#include "collect/FMessage.h"
#include "devices/PPort.h"
#include "devices/PStudio.h"
#include "midi/PJackMidiDevice.h"
#include "platform/midi/JackMidiClient.h"
#include "platform/midi/JackMidiOutput.h"
#include "sync/SyncSendPorts.h"
#include "sync/TMCLGenerator.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/JackMidiPeer.h"
#include "testsupport/engine/JackServer.h"
#include "transport/TGTransport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

TEST(MidiClockJackPeer, StartAndTheClocksReachAJackClientOnTime) {
    testsupport::JackServer server;
    ASSERT_TRUE(server.running());
    std::optional<testsupport::JackMidiPeer> peer;
    peer.emplace("tvxclocked");
    ASSERT_TRUE(peer->ready());
    {
        std::shared_ptr<JackMidiClient> probe = JackMidiClient::open("tvx-clock-probe");
        ASSERT_TRUE(probe);
        // A peer's port is listed before its client is active, and JACK connects only active clients.
        JackMidiOutput reachable(probe, peer->inputPort());
        ASSERT_TRUE(testsupport::waitUntil([&] { return reachable.open(); }, 30s, 20ms));
    }
    TGTransport transport;
    ASSERT_TRUE(transport.openClock());
    TMCLGenerator::setAlwaysStart(false);
    auto studio = std::make_unique<PStudio>();
    auto* jack = new PJackMidiDevice(JackMidiClient::open());
    studio->addDevice(jack, PJackMidiDevice::studioFlags);
    jack->release();
    jack->activate();
    const std::string portName = peer->inputPort();
    const char* const names[] { jack->getNameText().getChars(), portName.c_str() };
    syncsendports::storePairs(TMCLGenerator::sendPortsKey, names, 2);
    auto* generator = new TMCLGenerator();
    studio->addDevice(generator, 0);
    generator->release();
    FMessage on(TMCLGenerator::clockActivateMessage);
    generator->handleMessage(&on);
    ASSERT_TRUE(generator->isSending());

    transport.start();
    std::vector<testsupport::JackMidiPeer::Message> received;
    const bool enough = testsupport::waitUntil(
        [&] {
            for (auto& message : peer->received()) received.push_back(std::move(message));
            return received.size() >= 100;
        },
        30s, 20ms);
    transport.stop();
    ASSERT_TRUE(testsupport::waitUntil([&] { return transport.getRunState() == TGTransport::stopped; }, 10s, 20ms));
    generator->deactivate();
    syncsendports::storePairs(TMCLGenerator::sendPortsKey, nullptr, 0);
    for (int index = 0; index < studio->getDeviceCount(); ++index) studio->getDevice(index)->deactivate();
    transport.closeClock();
    ASSERT_TRUE(enough) << received.size() << " messages";

    // A start from the stopped transport locates first: the song position, then Start.
    std::size_t start = 0;
    while (start < received.size() && received[start].bytes.front() == TMCLGenerator::songPositionMessage) ++start;
    ASSERT_LT(start, received.size());
    EXPECT_EQ(received[start].bytes, std::vector<std::uint8_t> { TMCLGenerator::startMessage });
    std::vector<std::uint32_t> clocks;
    for (const auto& message : received)
        if (message.bytes == std::vector<std::uint8_t> { TMCLGenerator::timingClock }) clocks.push_back(message.frame);
    ASSERT_GE(clocks.size(), 97u);
    EXPECT_EQ(clocks[0], received[start].frame) << "the first clock goes with Start";
    // 48 clocks a second at 120 BPM: 1000 frames apart at 48 kHz. The dummy server
    // paces its cycles by sleeping and does not catch up when it wakes late, so on
    // a busy machine its frames run slow against the program's clock (by up to a
    // tenth here) and a stalled cycle bunches clocks together. The median gap
    // within a fifth still tells 48 clocks a second from 24 or 96; the exact
    // stamps are checked on the fake clock through the loopback.
    std::vector<double> gaps;
    for (std::size_t i = 1; i < 97; ++i) {
        ASSERT_GE(clocks[i], clocks[i - 1]) << "clock " << i << " arrives in order";
        gaps.push_back(static_cast<double>(clocks[i] - clocks[i - 1]));
    }
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    EXPECT_NEAR(gaps[gaps.size() / 2], 1000.0, 200.0);
    studio.reset();
}

}  // namespace
