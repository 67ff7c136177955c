// The JACK and PortAudio drivers against a real jackd (dummy backend) that each test
// starts: what the engine plays is recorded by a JACK client of the test.

#include "DriverNames.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/JackCapture.h"
#include "testsupport/engine/JackServer.h"

#include "zspdll/DriverHost.h"
#include "zspdll/EngineClock.h"
#include "zspdll/JackDriver.h"
#include "zspdll/VE.h"

#include <gtest/gtest.h>

#include <jack/jack.h>
#include <jack/transport.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using testsupport::JackCapture;
using testsupport::JackServer;
using testsupport::TemporaryFolder;
using testsupport::waitUntil;

namespace zsp::test {

namespace {

constexpr std::int64_t toneFrames = 12000;
constexpr double blockNanoseconds = 1e9 * JackServer::period / JackServer::rate;

std::string tonePath;

// The folder of the tone file, made on first use and removed when the tests end.
const TemporaryFolder& toneFolder() {
    static const TemporaryFolder folder;
    return folder;
}

// A 16-bit tone written by sox, without dither, starting at its peak so that a lost
// first sample shows; and its samples as the engine decodes them.
std::vector<float> makeTone() {
    tonePath = toneFolder().file("tone.raw");
    const std::string command =
        "sox -D -n -r 48000 -b 16 -e signed -c 1 -t raw " + tonePath + " synth 0.25 sine 440 0 25 vol 0.5";
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream file(tonePath, std::ios::binary);
    std::vector<float> samples;
    std::int16_t value = 0;
    while (file.read(reinterpret_cast<char*>(&value), sizeof value)) samples.push_back(value / 32768.0f);
    return samples;
}

int feedTone(std::int64_t first, std::int64_t end, int channel) {
    if (channel != 0 || first >= toneFrames) return 1;
    VE_Segment segment;
    segment.path = tonePath.c_str();
    segment.channel = channel;
    segment.position = first;
    segment.fileOffset = first;
    segment.length = std::min(end, toneFrames) - first;
    segment.bits = 16;
    segment.format = VE_FormatMono;
    VE_append_segment(&segment);
    return 1;
}

bool waitFor(const std::function<bool()>& condition) {
    return waitUntil(condition, std::chrono::seconds(15), std::chrono::milliseconds(10));
}

bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

std::size_t firstSound(const std::vector<float>& samples) {
    return std::find_if(samples.begin(), samples.end(), [](float s) { return s != 0.0f; }) - samples.begin();
}

// Engine clock minus JACK's clock, from the closest of a few paired readings.
double jackToEngine() {
    double best = 0;
    jack_time_t narrowest = ~jack_time_t(0);
    for (int i = 0; i < 20; ++i) {
        const jack_time_t before = jack_get_time();
        const double now = EngineClock::nowNanoseconds();
        const jack_time_t after = jack_get_time();
        if (after - before < narrowest) {
            narrowest = after - before;
            best = now - (before + after) * 500.0;
        }
    }
    return best;
}

void openDriver(const std::string& name) {
    ASSERT_EQ(VE_setQORNDriver(name.c_str(), 0), 1);
    VE_OpenBlock block;
    block.channels = 2;
    ASSERT_EQ(VE_open(&block), 1);
    ASSERT_EQ(currentDriver(), name) << VE_getQORNError();
}

void closeEngine() {
    VE_stop();
    VE_install_feeder(nullptr);
    VE_close();
}

// Plays the tone from a set time and checks what the capture client recorded from the
// client named source: the rendered samples, starting at that time but for the blocks
// the path buffers between the engine and the server.
// Started now instead, the tone is checked from its first sample without a time.
void playToneInto(JackCapture& capture, const std::string& source, int bufferedBlocks, bool startNow = false) {
    const std::vector<float> tone = makeTone();
    ASSERT_EQ(static_cast<std::int64_t>(tone.size()), toneFrames);
    ASSERT_TRUE(capture.listenTo(source));
    VE_install_feeder(feedTone);
    VE_setParam(0, VE_ParamGains, 16384, 0, 0);
    VE_posit(0);
    const double start = VE_getNanoSeconds() + 300e6;
    if (startNow)
        VE_startNow();
    else
        VE_startAt(start);

    const std::size_t toneStart = firstSound(tone);
    ASSERT_TRUE(waitFor([&] {
        const std::vector<float> got = capture.samples();
        const std::size_t at = firstSound(got);
        return at < got.size() && got.size() >= at + tone.size() + JackServer::period;
    })) << "captured "
        << capture.captured() << " samples";
    const std::vector<float> got = capture.samples();
    const std::size_t heard = firstSound(got);
    for (std::size_t i = 0; toneStart + i < tone.size(); ++i)
        ASSERT_EQ(got[heard + i], tone[toneStart + i]) << "sample " << toneStart + i;
    for (std::size_t i = tone.size() - toneStart; i < tone.size() - toneStart + JackServer::period; ++i)
        ASSERT_EQ(got[heard + i], 0.0f) << "after the segment, sample " << i;
    if (startNow) return std::filesystem::remove(tonePath), void();

    const double heardAt =
        jack_frames_to_time(capture.jack(), capture.firstFrame() + static_cast<jack_nframes_t>(heard)) * 1000.0 +
        jackToEngine();
    const double wanted = start + toneStart * 1e9 / JackServer::rate;
    // The engine clock maps to the server's cycles: the tone is heard at its time, later
    // by the blocks the path holds, give or take a block and what a busy machine made
    // the graph's clients late by.
    const double late = heardAt - wanted;
    const double slack = blockNanoseconds + capture.worstLatenessNanoseconds();
    EXPECT_GT(late, -slack) << "clients ran up to " << capture.worstLatenessNanoseconds() / 1e6 << " ms late";
    EXPECT_LT(late, bufferedBlocks * blockNanoseconds + slack)
        << "clients ran up to " << capture.worstLatenessNanoseconds() / 1e6 << " ms late";
    std::filesystem::remove(tonePath);
}

class DriverPeer : public testing::Test {
protected:
    static void SetUpTestSuite() { server = new JackServer; }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(server->running()) << "jackd did not start"; }
    void TearDown() override { closeEngine(); }

    static inline JackServer* server = nullptr;
};

}  // namespace

TEST_F(DriverPeer, NamesListTheServerAndPortAudiosJackDevice) {
    const std::vector<std::string> names = driverNames();
    EXPECT_TRUE(contains(names, "JACK/" + server->name()));
    EXPECT_TRUE(contains(names, "PortAudio/JACK/system")) << "PortAudio sees the server as a device";
    EXPECT_EQ(names.back(), "Null");
}

TEST_F(DriverPeer, JackDriverPlaysTheSegmentAsRenderedAtItsTime) {
    openDriver("JACK/" + server->name());
    std::int32_t rate = 0;
    EXPECT_EQ(VE_getSampleRates(&rate, 1), 1u << 4) << "the server's rate alone";
    EXPECT_EQ(rate, JackServer::rate);
    EXPECT_EQ(VE_getBlockSize(), JackServer::period);
    EXPECT_EQ(VE_setSampleRate(44100), 0);

    JackCapture capture(server->name(), JackServer::rate * 10);
    ASSERT_TRUE(capture.ready());
    std::int32_t inputs = 0;
    std::int32_t outputs = 0;
    VE_getNumPorts(&inputs, &outputs);
    EXPECT_EQ(inputs, 2);
    EXPECT_EQ(outputs, 2);
    char port[64] {};
    std::int16_t info = 0;
    ASSERT_EQ(VE_getPortInfo(1, 0, port, &info), 1);
    EXPECT_STREQ(port, "system:playback_1");
    jack_latency_range_t playback {};
    jack_port_get_latency_range(jack_port_by_name(capture.jack(), "system:playback_1"), JackPlaybackLatency, &playback);
    jack_latency_range_t captureRange {};
    jack_port_get_latency_range(jack_port_by_name(capture.jack(), "system:capture_1"), JackCaptureLatency,
                                &captureRange);
    std::int32_t inputLatency = 0;
    std::int32_t outputLatency = 0;
    // The server tells the latencies of new connections through its latency callback, a
    // moment after the connections are made.
    testsupport::waitUntil(
        [&] {
            VE_getLatencies(&inputLatency, &outputLatency);
            return outputLatency == static_cast<std::int32_t>(playback.max) &&
                   inputLatency == static_cast<std::int32_t>(captureRange.max);
        },
        std::chrono::milliseconds(2000), std::chrono::milliseconds(10));
    EXPECT_EQ(outputLatency, static_cast<std::int32_t>(playback.max));
    EXPECT_EQ(inputLatency, static_cast<std::int32_t>(captureRange.max));

    playToneInto(capture, "Tarvex:out_1", 0);
}

// The latencies of the paths through the server's physical ports are known as soon as the
// driver is open, before the server's latency callback told them: a recording started at
// once is placed by them.
TEST_F(DriverPeer, JackDriverKnowsThePathLatenciesAsSoonAsItIsOpen) {
    jack_status_t status {};
    jack_client_t* reader =
        jack_client_open("latency reader", static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status,
                         server->name().c_str());
    ASSERT_NE(reader, nullptr);
    jack_latency_range_t playback {};
    jack_port_get_latency_range(jack_port_by_name(reader, "system:playback_1"), JackPlaybackLatency, &playback);
    jack_latency_range_t captureRange {};
    jack_port_get_latency_range(jack_port_by_name(reader, "system:capture_1"), JackCaptureLatency, &captureRange);
    jack_client_close(reader);
    ASSERT_GT(playback.max, 0u) << "the dummy backend reports a playback latency";

    JackDriver driver(server->name());
    ASSERT_TRUE(driver.open(JackServer::rate, JackServer::period)) << driver.lastError();
    EXPECT_EQ(driver.inputLatency(), static_cast<int>(captureRange.max));
    EXPECT_EQ(driver.outputLatency(), static_cast<int>(playback.max));
    driver.close();

    openDriver("JACK/" + server->name());
    std::int32_t inputLatency = 0;
    std::int32_t outputLatency = 0;
    VE_getLatencies(&inputLatency, &outputLatency);
    EXPECT_EQ(inputLatency, static_cast<std::int32_t>(captureRange.max));
    EXPECT_EQ(outputLatency, static_cast<std::int32_t>(playback.max));
}

// The engine's blocks run on a thread named for them, which the per-thread figures of a
// program standing still tell from its other JACK clients' by that name.
TEST_F(DriverPeer, JackDriverRendersOnAThreadNamedForTheEngine) {
    struct NameTaker : DriverHost {
        void renderBlock(const float* const*, float* const*, int, double) override {
            char name[16] {};
            pthread_getname_np(pthread_self(), name, sizeof name);
            if (blocks.load() == 0) threadName = name;
            blocks.fetch_add(1);
        }
        void serviceBetweenBlocks() override { }
        void reportCondition(std::uint32_t, int) override { }
        void reportLatencies(int, int) override { }
        std::atomic<int> blocks { 0 };
        std::string threadName;
    } host;
    JackDriver driver(server->name());
    ASSERT_TRUE(driver.open(JackServer::rate, JackServer::period)) << driver.lastError();
    driver.start(&host);
    ASSERT_TRUE(waitFor([&] { return host.blocks.load() > 0; }));
    driver.stop();
    driver.close();
    EXPECT_EQ(host.threadName, JackDriver::threadName);
}

// Started at once after a locate, the engine plays from the located frame: no block of the
// start is lost while the streaming thread reads the first segment.
TEST_F(DriverPeer, JackDriverStartedNowPlaysFromTheLocatedFrame) {
    openDriver("JACK/" + server->name());
    JackCapture capture(server->name(), JackServer::rate * 10);
    ASSERT_TRUE(capture.ready());
    playToneInto(capture, "Tarvex:out_1", 0, true);
}

TEST_F(DriverPeer, PortAudioDriverPlaysThroughItsJackDevice) {
    openDriver("PortAudio/JACK/system");
    EXPECT_EQ(VE_getBlockSize(), JackServer::period);
    JackCapture capture(server->name(), JackServer::rate * 10);
    ASSERT_TRUE(capture.ready());
    // PortAudio's JACK client hands the callback's block to the server a cycle later.
    playToneInto(capture, "Tarvex:", 1);
}

TEST_F(DriverPeer, JackTransportIsTheInterfaceTimecode) {
    openDriver("JACK/" + server->name());
    ASSERT_EQ(VE_canQORNTimeCodeRead(), 1);
    ASSERT_EQ(VE_setQORNTimeCodeRead(0, 1), 1);
    JackCapture control(server->name(), 1);
    ASSERT_TRUE(control.ready());
    std::uint32_t seen = 0;
    const auto raised = [&seen](std::uint32_t flag) {
        return waitFor([&] {
            seen |= VE_error(nullptr);
            return (seen & flag) != 0;
        });
    };
    VE_error(nullptr);

    jack_transport_locate(control.jack(), 96000);
    EXPECT_TRUE(raised(VE_ErrorTimecodePosition));
    EXPECT_EQ(VE_getQORNTimeCode(), 96000);
    seen = 0;
    jack_transport_start(control.jack());
    EXPECT_TRUE(raised(VE_ErrorTimecodeStart));
    EXPECT_TRUE(waitFor([] { return VE_getQORNTimeCode() > 96000; })) << "the timecode runs with the transport";
    seen = 0;
    jack_transport_stop(control.jack());
    EXPECT_TRUE(raised(VE_ErrorTimecodeStop));

    VE_setQORNTimeCodeRead(0, 0);
    VE_error(nullptr);
    jack_transport_locate(control.jack(), 1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(VE_error(nullptr) & VE_ErrorTimecodePosition, 0u) << "reading off reports nothing";
}

TEST(DriverChangePeer, NewBlockSizeAndServerEndRaiseTheResetFlagAndTheEngineGoesOn) {
    JackServer server;
    ASSERT_TRUE(server.running());
    openDriver("JACK/" + server.name());
    makeTone();
    VE_install_feeder(feedTone);
    VE_posit(0);
    VE_startNow();
    ASSERT_TRUE(waitFor([] { return VE_getPosition() > 4 * JackServer::period; })) << "the server clocks the engine";
    std::uint32_t flags = 0;
    const auto resetAsked = [&flags] {
        flags = 0;
        return waitFor([&flags] {
            flags |= VE_error(nullptr);
            return (flags & VE_ErrorDriverReset) != 0;
        });
    };
    VE_error(nullptr);

    // Blocks of another size: the engine asks to be opened anew, and is. (libjack
    // fails on closing a client of a server that went away while the process tried to
    // open another, so the test's client is gone before the server.)
    {
        JackCapture control(server.name(), 1);
        ASSERT_TRUE(control.ready());
        ASSERT_EQ(jack_set_buffer_size(control.jack(), 2 * JackServer::period), 0);
    }
    EXPECT_TRUE(resetAsked());
    EXPECT_EQ(VE_resetQORNDriver(), 1) << VE_getQORNError();
    EXPECT_EQ(VE_getBlockSize(), 2 * JackServer::period);
    const std::int64_t resumed = VE_getPosition();
    EXPECT_TRUE(waitFor([resumed] { return VE_getPosition() > resumed + 4 * JackServer::period; }))
        << "the engine plays on";

    server.stop();
    EXPECT_TRUE(resetAsked());
    // What the program does on that flag: reset the driver. The server is gone, so the
    // engine says so and runs on without an interface.
    EXPECT_EQ(VE_resetQORNDriver(), 0);
    EXPECT_NE(std::string(VE_getQORNError()).find("not running"), std::string::npos) << VE_getQORNError();
    EXPECT_EQ(currentDriver(), "Null");
    const std::int64_t before = VE_getPosition();
    EXPECT_TRUE(waitFor([before] { return VE_getPosition() > before + JackServer::rate / 20; }))
        << "the engine still plays";
    closeEngine();
    std::filesystem::remove(tonePath);
}

// The rate the server runs at is the engine's already: asked again, the client stays as it
// is, with the connections another client made to its ports.
// A server of its own, so that the shared one keeps the graph the other tests expect.
TEST(DriverRatePeer, AskingTheRateTheServerRunsAtKeepsTheClientAndItsConnections) {
    JackServer server;
    ASSERT_TRUE(server.running());
    openDriver("JACK/" + server.name());
    // The engine's client goes before its server, however the test ends.
    struct EngineCloser {
        ~EngineCloser() { closeEngine(); }
    } closer;
    JackCapture capture(server.name(), JackServer::rate);
    ASSERT_TRUE(capture.ready());
    ASSERT_TRUE(capture.listenTo("Tarvex:out_1"));
    const auto listenerCount = [&capture] {
        jack_port_t* out = jack_port_by_name(capture.jack(), "Tarvex:out_1");
        const char** connections = out ? jack_port_get_all_connections(capture.jack(), out) : nullptr;
        int count = 0;
        for (int i = 0; connections && connections[i]; ++i)
            count += std::string(connections[i]).rfind(jack_get_client_name(capture.jack()), 0) == 0 ? 1 : 0;
        jack_free(connections);
        return count;
    };
    // The graph reports a connection a moment after it is made; on a busy machine a while after.
    ASSERT_TRUE(waitFor([&] { return listenerCount() == 1; }))
        << "the capture client never connected to the engine's output";
    EXPECT_EQ(VE_setSampleRate(JackServer::rate), 1);
    EXPECT_EQ(listenerCount(), 1) << "the engine's client was opened anew";
    std::int32_t rate = 0;
    VE_getSampleRates(&rate, 1);
    EXPECT_EQ(rate, JackServer::rate);
}

}  // namespace zsp::test
