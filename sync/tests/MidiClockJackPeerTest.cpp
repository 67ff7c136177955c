// The MIDI clock and timecode generators over "JACK MIDI" on a dummy server,
// on the real clock: a JACK client of the test gets Start and then the timing
// clocks at 120 BPM, 1000 frames apart at 48 kHz; after Stop, or a locate
// while running, no clock or quarter frame follows.

#include "collect/FMessage.h"
#include "devices/PPort.h"
#include "devices/PStudio.h"
#include "midi/PJackMidiDevice.h"
#include "midi/PJackMidiOutSocket.h"
#include "platform/midi/JackMidiClient.h"
#include "platform/midi/JackMidiOutput.h"
#include "platform/midi/MidiClock.h"
#include "sync/SyncSendPorts.h"
#include "sync/TMCLGenerator.h"
#include "sync/TMTCGenerator.h"
#include "sync/TMetronome.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/JackMidiPeer.h"
#include "testsupport/engine/JackServer.h"
#include "transport/TGTransport.h"
#include "transport/TTempoTrack.h"
#include "transport/TTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::JackMidiPeer;

// A studio with "JACK MIDI" on a dummy server, a JACK client of the test as
// the generators' send port, and the global transport on the real clock.
class SyncJackPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running());
        peer.emplace("tvxclocked");
        ASSERT_TRUE(peer->ready());
        {
            std::shared_ptr<JackMidiClient> probe = JackMidiClient::open("tvx-clock-probe");
            ASSERT_TRUE(probe);
            // A peer's port is listed before its client is active, and JACK connects only active clients.
            JackMidiOutput reachable(probe, peer->inputPort());
            ASSERT_TRUE(testsupport::waitUntil([&] { return reachable.open(); }, 30s, 20ms));
        }
        ASSERT_TRUE(transport.openClock());
        TMCLGenerator::setAlwaysStart(false);
        studio = std::make_unique<PStudio>();
        jack = new PJackMidiDevice(JackMidiClient::open());
        studio->addDevice(jack, PJackMidiDevice::studioFlags);
        jack->release();
        jack->activate();
    }

    void TearDown() override {
        if (transport.getRunState() != TGTransport::stopped) {
            transport.stop();
            testsupport::waitUntil([&] { return transport.getRunState() == TGTransport::stopped; }, 10s, 20ms);
        }
        for (const char* key : sentKeys) syncsendports::storePairs(key, nullptr, 0);
        if (studio)
            for (int index = 0; index < studio->getDeviceCount(); ++index) studio->getDevice(index)->deactivate();
        transport.closeClock();
        studio.reset();
    }

    // A generator of the studio sending to the peer, activated as the sync dialog does.
    template <typename Generator>
    Generator* addGenerator(const char* sendPortsKey) {
        const std::string portName = peer->inputPort();
        const char* const names[] { jack->getNameText().getChars(), portName.c_str() };
        syncsendports::storePairs(sendPortsKey, names, 2);
        sentKeys.push_back(sendPortsKey);
        auto* generator = new Generator();
        studio->addDevice(generator, 0);
        generator->release();
        FMessage on(Generator::clockActivateMessage);
        generator->handleMessage(&on);
        return generator;
    }

    // Gathers what the peer receives until the condition holds on all of it.
    template <typename Condition>
    bool gatherUntil(std::vector<JackMidiPeer::Message>& received, Condition enough) {
        return testsupport::waitUntil(
            [&] {
                for (auto& message : peer->received()) received.push_back(std::move(message));
                return enough(received);
            },
            30s, 20ms);
    }

    // The JACK MIDI interface's output socket on the peer's input port.
    JackMidiOutput* driverToPeer() const {
        PPort* socket = jack->findInput(peer->inputPort().c_str());
        return socket ? dynamic_cast<JackMidiOutput*>(static_cast<PJackMidiOutSocket*>(socket)->getDriver()) : nullptr;
    }

    testsupport::JackServer server;
    std::optional<JackMidiPeer> peer;
    TGTransport transport;
    std::unique_ptr<PStudio> studio;
    PJackMidiDevice* jack { nullptr };
    std::vector<const char*> sentKeys;
};

std::size_t countOf(const std::vector<JackMidiPeer::Message>& messages, std::uint8_t status) {
    return static_cast<std::size_t>(std::count_if(messages.begin(), messages.end(),
                                                  [&](const auto& message) { return message.bytes[0] == status; }));
}

TEST_F(SyncJackPeerTest, StartAndTheClocksReachAJackClientOnTime) {
    TMCLGenerator* generator = addGenerator<TMCLGenerator>(TMCLGenerator::sendPortsKey);
    ASSERT_TRUE(generator->isSending());

    transport.start();
    std::vector<JackMidiPeer::Message> received;
    const bool enough = gatherUntil(received, [](const auto& all) { return all.size() >= 100; });
    transport.stop();
    ASSERT_TRUE(testsupport::waitUntil([&] { return transport.getRunState() == TGTransport::stopped; }, 10s, 20ms));
    ASSERT_TRUE(enough) << received.size() << " messages";

    // A start from the stopped transport locates first: the song position, then Start.
    std::size_t start = 0;
    while (start < received.size() && received[start].bytes.front() == TMCLGenerator::songPositionMessage) ++start;
    ASSERT_LT(start, received.size());
    EXPECT_EQ(received[start].bytes, Bytes { TMCLGenerator::startMessage });
    std::vector<std::uint32_t> clocks;
    for (const auto& message : received)
        if (message.bytes == Bytes { TMCLGenerator::timingClock }) clocks.push_back(message.frame);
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
}

// 240 BPM for two bars, then 300 BPM: seconds of a tick on that map.
double tempoMapSeconds(double ticks) {
    constexpr double changeTicks = 3840.0;
    if (ticks <= changeTicks) return ticks / 480.0 * 60.0 / 240.0;
    return 2.0 + (ticks - changeTicks) / 480.0 * 60.0 / 300.0;
}

// Where the song puts a message, in frames from the song's start, against
// where it arrived; the largest distance over the messages.
struct Placement {
    double largest { 0.0 };
    std::size_t at { 0 };
    std::size_t count { 0 };

    void check(std::uint32_t arrived, std::uint32_t startFrame, double songSeconds) {
        const double expected = songSeconds * testsupport::JackServer::rate;
        const double distance =
            std::fabs(static_cast<double>(static_cast<std::int32_t>(arrived - startFrame)) - expected);
        if (distance > largest) {
            largest = distance;
            at = count;
        }
        ++count;
    }
};

// The metronome's MIDI click, the MIDI clock and the timecode over 16 bars with
// a tempo change after two: each message arrives within one period of the
// frame the tempo map gives it, counted from the song's start, as the notes
// of the tracks do, however the server's frames run against the program's clock.
TEST_F(SyncJackPeerTest, ClicksClocksAndQuarterFramesFallOnTheTempoMapsFrames) {
    TTempoTrack* tempo = transport.getTempoTrack();
    ASSERT_NE(tempo, nullptr);
    tempo->setFixedMode(false);
    ASSERT_TRUE(tempo->setTempoAt(0.0, 240.0f));
    ASSERT_TRUE(tempo->insertStepTempo(300.0f, 3840.0));
    ASSERT_NEAR(transport.ticksToSeconds(30720.0), tempoMapSeconds(30720.0), 1.0 / testsupport::JackServer::rate);

    addGenerator<TMCLGenerator>(TMCLGenerator::sendPortsKey);
    addGenerator<TMTCGenerator>(TMTCGenerator::sendPortsKey);
    auto* metronome = new TMetronome();
    studio->addDevice(metronome, 0);
    metronome->release();
    const char* section = metronome->getNameText().getChars();
    studio->writeIntSetting(section, TMetronome::inPlayKey, 1);
    studio->writeIntSetting(section, TMetronome::audioClickKey, 0);
    PMidiDevice::storePort(section, PMidiDevice::outputDeviceKey, PMidiDevice::outputPortKey,
                           jack->findInput(peer->inputPort().c_str()));
    ASSERT_TRUE(metronome->activate());
    FMessage on(TMetronome::activateMessage);
    metronome->handleMessage(&on);
    ASSERT_TRUE(metronome->isSwitchedOn());

    transport.locate(TTime(TTimeDomain::secondsDomain, 0.0));
    ASSERT_TRUE(testsupport::waitUntil([&] { return transport.getRunState() == TGTransport::located; }, 10s, 20ms));
    transport.start();
    constexpr std::size_t sixteenBarsOfClocks = 16 * 1920 / 20;
    std::vector<JackMidiPeer::Message> received;
    const bool played = testsupport::waitUntil(
        [&] {
            for (auto& message : peer->received()) received.push_back(std::move(message));
            return countOf(received, TMCLGenerator::timingClock) > sixteenBarsOfClocks;
        },
        90s, 20ms);
    metronome->deactivate();
    ASSERT_TRUE(played) << countOf(received, TMCLGenerator::timingClock) << " clocks";

    const auto start = std::find_if(received.begin(), received.end(), [](const auto& message) {
        return message.bytes == Bytes { TMCLGenerator::startMessage };
    });
    ASSERT_NE(start, received.end());
    const std::uint32_t songStart = start->frame;
    const double quarterFrameSeconds = 0.25 / transport.getFrameRate();
    Placement clicks, clocks, quarterFrames;
    // Messages of one frame may arrive in any order: each kind is counted from the first.
    for (auto message = received.begin(); message != received.end(); ++message) {
        const std::uint8_t status = message->bytes[0];
        if (status == TMCLGenerator::timingClock && clocks.count <= sixteenBarsOfClocks)
            clocks.check(message->frame, songStart, tempoMapSeconds(20.0 * clocks.count));
        else if (status == TMTCGenerator::quarterFrameMessage)
            quarterFrames.check(message->frame, songStart, quarterFrameSeconds * quarterFrames.count);
        else if ((status & 0xF0) == 0x90 && message->bytes[2] > 0)
            clicks.check(message->frame, songStart, tempoMapSeconds(480.0 * clicks.count));
    }
    EXPECT_GE(clicks.count, 64u);
    EXPECT_GE(quarterFrames.count, 1000u);
    // The largest distances, in frames, stand in the test's report.
    RecordProperty("clickFrames", std::to_string(clicks.largest));
    RecordProperty("clockFrames", std::to_string(clocks.largest));
    RecordProperty("quarterFrameFrames", std::to_string(quarterFrames.largest));
    const double period = testsupport::JackServer::period;
    EXPECT_LE(clicks.largest, period) << "frames off the map at click " << clicks.at;
    EXPECT_LE(clocks.largest, period) << "frames off the map at clock " << clocks.at;
    EXPECT_LE(quarterFrames.largest, period) << "frames off the map at quarter frame " << quarterFrames.at;
}

// The generators stamp their messages up to 0.3 s ahead and the interface hands
// them to JACK 0.2 s before they are due: a stop must take back both what the
// sockets queue and what the JACK client holds, or the outside gear hears the
// song run on after Stop. A locate while running stops first, the same way.
struct Halt {
    const char* name;
    void (*halt)(TGTransport& transport);
};

void PrintTo(const Halt& halt, std::ostream* out) {
    *out << halt.name;
}

class SyncJackPeerHaltTest : public SyncJackPeerTest, public ::testing::WithParamInterface<Halt> { };

TEST_P(SyncJackPeerHaltTest, NoClockOrQuarterFrameFollowsTheStop) {
    addGenerator<TMCLGenerator>(TMCLGenerator::sendPortsKey);
    addGenerator<TMTCGenerator>(TMTCGenerator::sendPortsKey);
    transport.start();
    std::vector<JackMidiPeer::Message> received;
    ASSERT_TRUE(gatherUntil(received, [](const auto& all) {
        return countOf(all, TMCLGenerator::timingClock) >= 20 && countOf(all, TMTCGenerator::quarterFrameMessage) >= 40;
    }));

    GetParam().halt(transport);
    ASSERT_TRUE(testsupport::waitUntil([&] { return transport.getRunState() != TGTransport::running; }, 10s, 20ms));
    // A marker stamped well past everything the generators sent ahead, on the
    // same port: once it has arrived, whatever was still due has too.
    JackMidiOutput* driver = driverToPeer();
    ASSERT_NE(driver, nullptr);
    const Bytes marker { 0xFE };
    driver->send(marker.data(), 1, MidiClock::now() + 0.6);
    ASSERT_TRUE(gatherUntil(received, [&](const auto& all) { return !all.empty() && all.back().bytes == marker; }));

    const auto stop = std::find_if(received.begin(), received.end(), [](const auto& message) {
        return message.bytes == Bytes { TMCLGenerator::stopMessage };
    });
    ASSERT_NE(stop, received.end()) << "the clock generator sends Stop";
    // What was due in the cycle that carried Stop may share it.
    const std::uint32_t quietFrom = stop->frame + testsupport::JackServer::period;
    int late = 0;
    for (auto message = stop; message != received.end(); ++message) {
        const std::uint8_t status = message->bytes[0];
        const bool running = status == TMCLGenerator::timingClock || status == TMTCGenerator::quarterFrameMessage;
        if (running && static_cast<std::int32_t>(message->frame - quietFrom) >= 0) ++late;
    }
    EXPECT_EQ(late, 0) << "clocks and quarter frames after Stop, " << stop->frame << " frame of Stop";
}

INSTANTIATE_TEST_SUITE_P(Halts, SyncJackPeerHaltTest,
                         ::testing::Values(Halt { "Stop", [](TGTransport& transport) { transport.stop(); } },
                                           Halt { "LocateToZero",
                                                  [](TGTransport& transport) {
                                                      transport.locate(TTime(TTimeDomain::secondsDomain, 0.0));
                                                  } }),
                         [](const ::testing::TestParamInfo<Halt>& info) { return std::string(info.param.name); });

}  // namespace
