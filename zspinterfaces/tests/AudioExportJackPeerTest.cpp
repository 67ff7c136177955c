// The mixdown export against what the same engine plays in real time through a jackd with
// the dummy backend: jack_capture records the engine's two output ports while the project
// plays, then the locator range is exported offline, and the file's samples are found in
// the recording, shifted by the latency of the path, frame for frame.

#include "aoperator/AGraphEnvironment.h"
#include "aoperator/AOperatorGraph.h"
#include "collect/FInitializer.h"
#include "exportengines/WaveBroadcastEngine.h"
#include "storage/FDefaultPool.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/JackCaptureProgram.h"
#include "testsupport/engine/JackServer.h"
#include "testsupport/engine/MemorySource.h"
#include "zspdll/VE.h"
#include "zspinterfaces/PAudioExport.h"
#include "zspinterfaces/PAudioExportHost.h"
#include "zspinterfaces/tests/AudioExportTestSignals.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using testsupport::JackServer;
using testsupport::runCommand;

namespace {

constexpr int serverRate { JackServer::rate };
constexpr double playedSeconds { 6.0 };

// Noise without a period, so that the recording has one place only where the export fits;
// the first frame is never silent.
float noise(std::int64_t frame, std::uint32_t seed) {
    std::uint32_t x = static_cast<std::uint32_t>(frame) * 2654435761u ^ seed;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return (static_cast<float>(x & 0xFFFF) / 65536.0f - 0.5f) * 0.8f;
}

class LocatorHost : public PAudioExportHost {
public:
    bool hasAudioToExport() const override { return true; }
    double leftLocator() const override { return 1.0; }
    double rightLocator() const override { return 5.0; }
    double projectSampleRate() const override { return serverRate; }
    double engineSampleRate() const override { return serverRate; }
};

std::vector<float> floatsOf(const std::string& path) {
    const std::string raw = runCommand("sox '" + path + "' -t raw -e float -b 32 -");
    std::vector<float> samples(raw.size() / 4);
    std::memcpy(samples.data(), raw.data(), samples.size() * 4);
    return samples;
}

// The frame of the recording where the export's first frames lie, or -1.
std::int64_t findStart(const std::vector<float>& recorded, const std::vector<float>& exported, float tolerance) {
    const std::int64_t frames = static_cast<std::int64_t>(recorded.size() / 2);
    for (std::int64_t at = 0; at + 64 < frames; ++at) {
        bool fits = true;
        for (int i = 0; i < 64 && fits; ++i) fits = std::fabs(recorded[(at + i) * 2] - exported[i * 2]) <= tolerance;
        if (fits) return at;
    }
    return -1;
}

}  // namespace

TEST(AudioExportJackPeer, TheExportEqualsARecordingOfTheRangeAlignedByLatency) {
    JackServer server;
    ASSERT_TRUE(server.running()) << "jackd did not start";
    testsupport::TemporaryFolder folder;
    FInitializer::runInitializers();
    FDefaultPool::getGlobal()->clear();
    ASSERT_EQ(VE_setQORNDriver(("JACK/" + server.name()).c_str(), 0), 1);
    VE_OpenBlock block;
    block.channels = 2;
    ASSERT_EQ(VE_open(&block), 1) << VE_getQORNError();
    TwoOutputs environment;
    AGraphEnvironment::install(&environment);
    buildOperatorGraph();
    const auto frames = static_cast<std::int64_t>(playedSeconds * serverRate);
    testsupport::MemorySource left(frames, [](std::int64_t frame) { return noise(frame, 0x1234567u); });
    testsupport::MemorySource right(frames, [](std::int64_t frame) { return noise(frame, 0x89ABCDEu); });
    auto feed = std::make_unique<testsupport::StereoFeed>(left, right);

    const std::string recording = folder.file("capture.wav");
    {
        testsupport::JackCaptureProgram recorder(recording, playedSeconds + 2.0);
        ASSERT_TRUE(recorder.started());
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        // Started a little ahead, so that the first frames are streamed when they are due.
        VE_posit(0);
        VE_startAt(VE_getNanoSeconds() + 300e6);
        EXPECT_TRUE(testsupport::waitUntil([&] { return VE_getPosition() >= frames - serverRate / 4; },
                                           std::chrono::seconds(30), std::chrono::milliseconds(10)));
        VE_stop();
        recorder.finish(std::chrono::seconds(30));
    }

    LocatorHost host;
    FSharedHolder<WaveBroadcastEngine> engine(new WaveBroadcastEngine);
    engine->setChannelCount(2);
    engine->setSampleSize(3);
    engine->setSampleRate(serverRate);
    FSharedHolder<PAudioExport> exporter(new PAudioExport(FNPath(folder.file("Mix.wav").c_str(), FNPath::fileKind)));
    exporter->addEngine(engine.get(), engine->getFileType());
    EXPECT_TRUE(exporter->render(host));

    feed.reset();
    destroyOperatorGraph();
    AGraphEnvironment::install(nullptr);
    VE_close();
    FDefaultPool::getGlobal()->clear();

    EXPECT_EQ(runCommand("soxi -s '" + folder.file("Mix.wav") + "'"), "192000\n") << "exactly four seconds";
    EXPECT_EQ(runCommand("soxi -b '" + folder.file("Mix.wav") + "'"), "24\n");
    const std::vector<float> exported = floatsOf(folder.file("Mix.wav"));
    const std::vector<float> recorded = floatsOf(recording);
    ASSERT_EQ(exported.size(), 2u * 192000);
    const float tolerance = 1.0f / (1 << 22);
    const std::int64_t start = findStart(recorded, exported, tolerance);
    ASSERT_GE(start, 0) << "the export's start is not in the recording of " << recorded.size() / 2 << " frames";
    ASSERT_LE(static_cast<std::size_t>(start + 192000) * 2, recorded.size());
    // The recording's first sound is the project's frame 0; the left locator is a second later.
    std::int64_t firstHeard = 0;
    while (recorded[firstHeard * 2] == 0.0f && recorded[firstHeard * 2 + 1] == 0.0f) ++firstHeard;
    EXPECT_NEAR(recorded[firstHeard * 2], noise(0, 0x1234567u), tolerance) << "the first frame played";
    EXPECT_EQ(start - firstHeard, serverRate) << "the export starts at the left locator";
    for (std::size_t i = 0; i < exported.size(); ++i)
        ASSERT_NEAR(exported[i], recorded[start * 2 + i], tolerance) << "frame " << i / 2 << ", channel " << i % 2;
}
