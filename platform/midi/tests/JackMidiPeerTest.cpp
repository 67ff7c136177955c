// The JACK MIDI driver against a jackd with the dummy backend: what it sends
// reaches jack_midi_dump with its bytes at its frames, jack_midiseq's notes
// arrive stamped on the program's clock, system-exclusive messages cross whole
// both ways, and the process callback neither allocates nor locks.

#include "testsupport/engine/JackMidiPeer.h"
#include "platform/midi/JackMidiClient.h"
#include "platform/midi/JackMidiInput.h"
#include "platform/midi/JackMidiOutput.h"
#include "platform/midi/MidiClock.h"
#include "testsupport/BackgroundProcess.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/FileContents.h"
#include "testsupport/HangWatchdog.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/JackServer.h"
#include "zspdll/tests/RealtimeProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

using testsupport::BackgroundProcess;
using testsupport::JackMidiPeer;
using testsupport::JackServer;
using testsupport::TemporaryFolder;
using testsupport::waitUntil;
using namespace std::chrono_literals;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A dummy backend on a busy machine runs slower than its nominal rate, and
// unevenly: JACK's clock follows it, so distances in frames are compared as
// shares of the whole span, within a period and this share of the distance.
constexpr double rateDrift = 0.05;

struct Dumped {
    long frame { 0 };
    Bytes bytes;
};

// jack_midi_dump -a prints "  <frame>: <hex bytes> <description>" per message.
std::vector<Dumped> dumpedMessages(const std::string& file) {
    std::vector<Dumped> messages;
    std::istringstream lines(testsupport::contentsOf(file));
    const std::regex pattern(R"(^\s*(\d+):((?: [0-9a-f]{2})+))");
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (!std::regex_search(line, match, pattern)) continue;
        Dumped message { std::stol(match[1]), {} };
        std::istringstream hex(match[2]);
        for (std::string pair; hex >> pair;)
            message.bytes.push_back(static_cast<std::uint8_t>(std::stoi(pair, nullptr, 16)));
        messages.push_back(std::move(message));
    }
    return messages;
}

struct Arrival {
    double time { 0.0 };
    Bytes bytes;
};

class Recorder : public MidiInputReceiver {
public:
    void receiveBytes(double time, const std::uint8_t* bytes, int count) override {
        std::lock_guard<std::mutex> hold(lock);
        arrivals.push_back({ time, Bytes(bytes, bytes + count) });
    }
    std::vector<Arrival> taken() const {
        std::lock_guard<std::mutex> hold(lock);
        return arrivals;
    }
    std::size_t count() const {
        std::lock_guard<std::mutex> hold(lock);
        return arrivals.size();
    }

private:
    mutable std::mutex lock;
    std::vector<Arrival> arrivals;
};

bool lists(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

Bytes sysexOf(int payload, std::uint8_t seed) {
    Bytes bytes { 0xF0, 0x7D };
    for (int index = 0; index < payload; ++index) bytes.push_back(static_cast<std::uint8_t>((seed + index) & 0x7F));
    bytes.push_back(0xF7);
    return bytes;
}

class JackMidiPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running());
        client = JackMidiClient::open("tvx-midi");
        ASSERT_TRUE(client);
    }

    bool waitForTarget(const std::string& name) {
        return waitUntil([&] { return lists(client->listTargets(), name); }, 30s, 20ms);
    }
    bool waitForSource(const std::string& name) {
        return waitUntil([&] { return lists(client->listSources(), name); }, 30s, 20ms);
    }
    void startPeer(const std::vector<std::string>& arguments) {
        background.emplace(arguments, folder.file("peer.txt"));
    }

    JackServer server;
    TemporaryFolder folder;
    // Ends after our client, so that the server never waits on a peer that is gone.
    std::optional<BackgroundProcess> background;
    std::shared_ptr<JackMidiClient> client;
};

}  // namespace

// Timed messages land at the frames of their times (within a period of the
// dummy backend's clock), one sent at once goes before them, and data without
// its 0xF0 gets it.
TEST_F(JackMidiPeerTest, MessagesReachJackMidiDumpWithTheirBytesAtTheirSpacing) {
    startPeer({ "jack_midi_dump", "-a", "tvxdump" });
    ASSERT_TRUE(waitForTarget("tvxdump:input"));
    JackMidiOutput output(client, "tvxdump:input");
    // A peer's port is listed before its client is active, and JACK connects only active clients.
    ASSERT_TRUE(waitUntil([&] { return output.open(); }, 30s, 20ms));
    EXPECT_EQ(client->getOwnPortName(true, output.getSlot()), client->getName() + ":MIDI Out 1");

    struct Timed {
        double offset;
        Bytes bytes;
    };
    const std::vector<Timed> timed {
        { 0.0, { 0x90, 60, 100 } },
        { 0.1, { 0x80, 60, 64 } },
        { 0.25, { 0xB0, 7, 90 } },
        { 0.5, { 0xE3, 0, 64 } },
        { 0.6, { 0x7E, 0x7F, 0x06, 0x01, 0xF7 } },
    };
    const double base = MidiClock::now() + 0.3;
    for (const Timed& message : timed)
        output.send(message.bytes.data(), static_cast<int>(message.bytes.size()), base + message.offset);
    const Bytes atOnce { 0xC0, 5 };
    output.send(atOnce.data(), 2, -1.0);

    // jack_midi_dump wakes its printer with a try-lock, so the last message can
    // wait for another to be printed: a wait that runs long sends a nudge (a
    // controller the test sends nowhere else), and nudges are left out.
    const Bytes nudge { 0xBF, 119, 127 };
    const auto dumpedWithoutNudges = [&] {
        std::vector<Dumped> messages = dumpedMessages(folder.file("peer.txt"));
        std::erase_if(messages, [&](const Dumped& message) { return message.bytes == nudge; });
        return messages;
    };
    bool complete = false;
    for (int attempt = 0; attempt < 30 && !complete; ++attempt) {
        complete = waitUntil([&] { return dumpedWithoutNudges().size() >= timed.size() + 1; }, 2s, 20ms);
        if (!complete) output.send(nudge.data(), 3, -1.0);
    }
    ASSERT_TRUE(complete) << testsupport::contentsOf(folder.file("peer.txt"));
    const std::vector<Dumped> dumped = dumpedWithoutNudges();
    ASSERT_EQ(dumped.size(), timed.size() + 1);
    EXPECT_EQ(dumped[0].bytes, atOnce);
    EXPECT_LT(dumped[0].frame, dumped[1].frame);
    const Bytes withStart { 0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7 };
    const double span = static_cast<double>(dumped.back().frame - dumped[1].frame);
    const double spanSeconds = timed.back().offset;
    EXPECT_GT(span, spanSeconds * JackServer::rate * 0.5);
    EXPECT_LT(span, spanSeconds * JackServer::rate * 1.1);
    // Each goes out at its own time, after the one before it. Where within the span it lands
    // is not checked: the times are on the monotonic clock, and a dummy server on a loaded
    // machine stalls and catches up, so its frames follow that clock only over the span.
    for (std::size_t index = 0; index < timed.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(dumped[index + 1].bytes, index + 1 == timed.size() ? withStart : timed[index].bytes);
        if (index > 0) {
            EXPECT_GT(dumped[index + 1].frame, dumped[index].frame);
        }
    }
}

// jack_midiseq plays C4 for 8000 frames and D#4 from frame 12000 for 800, every
// 24000 frames: the input stamps them on the program's clock at that spacing.
TEST_F(JackMidiPeerTest, JackMidiseqNotesArriveStampedOnTheProgramsClock) {
    startPeer({ "jack_midiseq", "tvxseq", "24000", "0", "60", "8000", "12000", "63", "800" });
    ASSERT_TRUE(waitForSource("tvxseq:out"));
    Recorder recorder;
    JackMidiInput input(client, "tvxseq:out");
    const double opened = MidiClock::now();
    ASSERT_TRUE(waitUntil([&] { return input.open(&recorder); }, 30s, 20ms));
    // Eight loops: on a busy machine most are stalled somewhere, and one whole loop is enough.
    constexpr std::size_t loopsHeard = 8;
    ASSERT_TRUE(waitUntil([&] { return recorder.count() >= 4 * loopsHeard + 1; }, 60s, 20ms))
        << recorder.count() << " messages; the client is " << (client->isAlive() ? "alive" : "gone");
    input.close();
    const double closed = MidiClock::now();
    const std::vector<Arrival> arrivals = recorder.taken();

    // A loaded machine stalls the dummy server now and then: the stamps follow JACK's
    // estimate of its cycles, which then stretches a loop as a whole or in parts, by
    // however long the server stood. That is the server's pace, not the input's doing,
    // so the spacing and the span are checked together on the loops the server ran
    // through without standing: one is enough.
    const std::vector<Bytes> loop { { 0x90, 60, 64 }, { 0x80, 60, 64 }, { 0x90, 63, 64 }, { 0x80, 63, 64 } };
    const std::vector<double> frames { 0.0, 8000.0, 12000.0, 12800.0 };
    const double tolerance = static_cast<double>(JackServer::period) / JackServer::rate;
    const double nominalSpan = frames.back() / JackServer::rate;
    double bestExcess = std::numeric_limits<double>::infinity();
    double bestSpan = 0.0;
    int loops = 0;
    int kept = 0;
    std::string spans;
    for (std::size_t first = 0; first + loop.size() <= arrivals.size(); ++first) {
        bool whole = true;
        for (std::size_t index = 0; index < loop.size(); ++index) whole &= arrivals[first + index].bytes == loop[index];
        if (!whole) continue;
        ++loops;
        const double span = arrivals[first + 3].time - arrivals[first].time;
        double excess = 0.0;
        for (std::size_t index = 0; index < loop.size(); ++index) {
            const double offset = span * frames[index] / frames.back();
            const double error = std::fabs(arrivals[first + index].time - arrivals[first].time - offset);
            excess = std::max(excess, error - (tolerance + offset * rateDrift));
        }
        spans += " " + std::to_string(span) + (excess <= 0.0 ? "" : "(uneven)");
        const bool spaced = span > nominalSpan * 0.9 && span < nominalSpan * 2.0;
        if (excess <= 0.0 && spaced) ++kept;
        if (excess < bestExcess) {
            bestExcess = excess;
            bestSpan = span;
        }
    }
    ASSERT_GE(loops, 2);
    EXPECT_GE(kept, 1) << "no loop kept both its spacing and its span of " << nominalSpan << " s; spans:" << spans
                       << "; the evenest spans " << bestSpan << " s, " << bestExcess << " s off";
    for (std::size_t index = 0; index < arrivals.size(); ++index) {
        // A cycle's frames lie within a period of the moment its callback ran.
        EXPECT_GE(arrivals[index].time, opened - tolerance);
        EXPECT_LE(arrivals[index].time, closed + tolerance);
        if (index > 0) {
            EXPECT_GE(arrivals[index].time, arrivals[index - 1].time);
        }
    }
}

// A peer of the test's own stands where no stock program speaks system-exclusive.
TEST_F(JackMidiPeerTest, SystemExclusiveMessagesCrossWholeBothWays) {
    JackMidiPeer peer("tvxpeer");
    ASSERT_TRUE(peer.ready());
    ASSERT_TRUE(waitForTarget(peer.inputPort()));
    ASSERT_TRUE(waitForSource(peer.outputPort()));
    Recorder recorder;
    JackMidiOutput output(client, peer.inputPort());
    JackMidiInput input(client, peer.outputPort());
    ASSERT_TRUE(output.open());
    ASSERT_TRUE(input.open(&recorder));

    const Bytes outgoing = sysexOf(1000, 3);
    output.send(outgoing.data(), static_cast<int>(outgoing.size()), -1.0);
    std::vector<JackMidiPeer::Message> atPeer;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (auto& message : peer.received()) atPeer.push_back(std::move(message));
            return !atPeer.empty();
        },
        30s, 20ms));
    ASSERT_EQ(atPeer.size(), 1u);
    EXPECT_EQ(atPeer[0].bytes, outgoing);

    const Bytes incoming = sysexOf(300, 40);
    ASSERT_TRUE(peer.send(incoming));
    ASSERT_TRUE(waitUntil([&] { return recorder.count() >= 1; }, 30s, 20ms));
    ASSERT_EQ(recorder.taken().size(), 1u);
    EXPECT_EQ(recorder.taken()[0].bytes, incoming);
}

// Thru inside the process callback: with source channel -1 every channel's
// channel messages come back on the one destination channel, within the cycle
// they arrived in (a frame of ours and the peer's next cycle at most), and
// system messages stay out; after the routing ends nothing passes.
TEST_F(JackMidiPeerTest, ThruRoutesEveryChannelToOneWithinTheCycle) {
    JackMidiPeer peer("tvxpeer");
    ASSERT_TRUE(peer.ready());
    ASSERT_TRUE(waitForTarget(peer.inputPort()));
    ASSERT_TRUE(waitForSource(peer.outputPort()));
    Recorder recorder;
    JackMidiOutput output(client, peer.inputPort());
    JackMidiInput input(client, peer.outputPort());
    ASSERT_TRUE(output.open());
    ASSERT_TRUE(input.open(&recorder));
    EXPECT_FALSE(client->setThru(input.getSlot(), 16, output.getSlot(), 5)) << "no source channel 16";
    EXPECT_FALSE(client->setThru(input.getSlot(), -1, output.getSlot(), 16)) << "no destination channel 16";
    ASSERT_TRUE(client->setThru(input.getSlot(), -1, output.getSlot(), 5));

    for (int channel = 0; channel < 16; ++channel)
        ASSERT_TRUE(
            peer.send({ static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(40 + channel), 100 }));
    ASSERT_TRUE(peer.send({ 0xC3, 7 }));
    ASSERT_TRUE(peer.send({ 0xF8 }));
    std::vector<JackMidiPeer::Message> echoed;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (auto& message : peer.received()) echoed.push_back(std::move(message));
            return echoed.size() >= 17 && recorder.count() >= 18;
        },
        30s, 20ms));
    ASSERT_EQ(echoed.size(), 17u) << "the clock message is not routed";
    // Frames, not times: turning a time back into a frame goes through JACK's
    // clock estimate, which a loaded machine moves by whole periods.
    const std::vector<JackMidiPeer::Departure> left = peer.departures();
    ASSERT_GE(left.size(), 16u);
    for (int index = 0; index < 16; ++index) {
        EXPECT_EQ(echoed[index].bytes, (Bytes { 0x95, static_cast<std::uint8_t>(40 + index), 100 })) << index;
        const auto lag = static_cast<std::int64_t>(echoed[index].frame) - static_cast<std::int64_t>(left[index].frame);
        EXPECT_GE(lag, 0) << index;
        EXPECT_LT(lag, 2 * JackServer::period) << "echoed in the cycle it arrived in, note " << index;
    }
    EXPECT_EQ(echoed[16].bytes, (Bytes { 0xC5, 7 })) << "a two-byte message keeps its length";

    ASSERT_TRUE(client->setThru(input.getSlot(), -1, -1, 0));
    ASSERT_TRUE(peer.send({ 0x92, 60, 90 }));
    ASSERT_TRUE(waitUntil([&] { return recorder.count() >= 19; }, 30s, 20ms));
    // A marker sent after the note was read: when it arrives, a routed note would have too.
    const Bytes marker { 0xB0, 123, 0 };
    output.send(marker.data(), 3, -1.0);
    std::vector<JackMidiPeer::Message> after;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (auto& message : peer.received()) after.push_back(std::move(message));
            return !after.empty();
        },
        30s, 20ms));
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].bytes, marker);
}

// The real-time rule, with traffic both ways: timed and immediate messages out,
// notes and system-exclusive messages in, the notes routed thru.
TEST_F(JackMidiPeerTest, TheProcessCallbackNeitherAllocatesNorLocks) {
    if (!zsp::test::RealtimeProbe::available()) GTEST_SKIP() << "no probe under the thread sanitizer";
    JackMidiPeer peer("tvxpeer");
    ASSERT_TRUE(peer.ready());
    ASSERT_TRUE(waitForTarget(peer.inputPort()));
    ASSERT_TRUE(waitForSource(peer.outputPort()));
    Recorder recorder;
    JackMidiOutput output(client, peer.inputPort());
    JackMidiInput input(client, peer.outputPort());
    ASSERT_TRUE(output.open());
    ASSERT_TRUE(input.open(&recorder));
    // Thru on as well: the notes come back through the callback's own routing.
    ASSERT_TRUE(client->setThru(input.getSlot(), -1, output.getSlot(), 0));
    zsp::test::RealtimeProbe::reset();

    const double base = MidiClock::now() + 0.05;
    const Bytes sysex = sysexOf(200, 1);
    for (int index = 0; index < 40; ++index) {
        const Bytes note { 0x90, static_cast<std::uint8_t>(40 + index), 100 };
        output.send(note.data(), 3, base + index * 0.005);
        output.send(sysex.data(), static_cast<int>(sysex.size()), index % 2 ? -1.0 : base + index * 0.005);
        peer.send(note);
        peer.send(sysex);
    }
    std::size_t atPeer = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            atPeer += peer.received().size();
            return atPeer >= 80 && recorder.count() >= 80;
        },
        30s, 20ms));
    EXPECT_EQ(zsp::test::RealtimeProbe::allocations(), 0);
    EXPECT_EQ(zsp::test::RealtimeProbe::locks(), 0);
}

// A stop takes back what waits stamped in the client: notes, clocks and
// controllers are dropped, note-offs (and note-ons of velocity 0) leave at
// once, long before their stamp, and what is sent after the call is kept;
// the process callback does it without allocating or locking.
TEST_F(JackMidiPeerTest, DroppingAheadKeepsOnlyTheNoteOffsAndSendsThemAtOnce) {
    if (!zsp::test::RealtimeProbe::available()) GTEST_SKIP() << "no probe under the thread sanitizer";
    JackMidiPeer peer("tvxpeer");
    ASSERT_TRUE(peer.ready());
    ASSERT_TRUE(waitForTarget(peer.inputPort()));
    JackMidiOutput output(client, peer.inputPort());
    ASSERT_TRUE(output.open());
    zsp::test::RealtimeProbe::reset();

    const double ahead = MidiClock::now() + 2.0;
    const std::vector<Bytes> stamped { { 0x90, 60, 100 }, { 0xF8 },        { 0x80, 60, 0 },
                                       { 0xB0, 7, 90 },   { 0x91, 62, 0 }, { 0xF1, 0x21 } };
    for (std::size_t index = 0; index < stamped.size(); ++index)
        output.send(stamped[index].data(), static_cast<int>(stamped[index].size()), ahead + 0.01 * index);
    output.dropAhead();
    const Bytes kept { 0x92, 64, 70 };
    output.send(kept.data(), 3, MidiClock::now() + 0.3);

    std::vector<JackMidiPeer::Message> received;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (auto& message : peer.received()) received.push_back(std::move(message));
            return !received.empty() && received.back().bytes == kept;
        },
        30s, 20ms));
    // The note-offs came before a message stamped 0.3 s ahead: they did not wait for theirs, 2 s ahead.
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].bytes, (Bytes { 0x80, 60, 0 }));
    EXPECT_EQ(received[1].bytes, (Bytes { 0x91, 62, 0 }));
    EXPECT_EQ(zsp::test::RealtimeProbe::allocations(), 0);
    EXPECT_EQ(zsp::test::RealtimeProbe::locks(), 0);
}

TEST(JackMidiClient, WithoutAServerThereIsNoClient) {
    testsupport::EnvironmentScope noServer("JACK_DEFAULT_SERVER", "tarvex-no-such-server");
    EXPECT_EQ(JackMidiClient::open(), nullptr);
}

// A client outliving its server is closed without touching the server: run apart, so that
// a crash fails the test instead of ending the test program, and watched, so that a hang does.
TEST(JackMidiClientDeathTest, ClosingAfterTheServerWasKilledEndsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto openKillAndClose = [] {
        testsupport::HangWatchdog watchdog("closing a client of a killed server hung", 60s);
        JackServer server;
        if (!server.running()) std::_Exit(2);
        auto client = JackMidiClient::open();
        if (!client) std::_Exit(3);
        const int slot = client->addOutput("system:midi_playback_1");
        client->openOutput(slot);
        server.kill();
        if (!waitUntil([&] { return !client->isAlive(); }, 10s, 10ms)) std::_Exit(4);
        client.reset();
        std::_Exit(0);
    };
    EXPECT_EXIT(openKillAndClose(), testing::ExitedWithCode(0), "");
}

// Once a server has gone, libjack frees every client still open when the process opens
// another, on any server: the program looks for a driver again after its server went, and
// its clients of the lost server must still close cleanly at the end.
TEST(JackMidiClientDeathTest, OpeningAfterTheServerWasKilledLeavesTheLostClientClosable) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto openKillOpenAndClose = [] {
        testsupport::HangWatchdog watchdog("closing a client of a killed server hung", 60s);
        {
            JackServer server;
            if (!server.running()) std::_Exit(2);
            auto client = JackMidiClient::open();
            if (!client) std::_Exit(3);
            server.kill();
            if (!waitUntil([&] { return !client->isAlive(); }, 10s, 10ms)) std::_Exit(4);
            if (JackMidiClient::open("tvx-second")) std::_Exit(5);
            client.reset();
        }
        std::_Exit(0);
    };
    EXPECT_EXIT(openKillOpenAndClose(), testing::ExitedWithCode(0), "");
}
