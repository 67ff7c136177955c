#include "PluginTestSupport.h"

#include "aoperator/AGraphEnvironment.h"
#include "aoperator/AOperatorContainer.h"
#include "aoperator/AOperatorGraph.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/JackCaptureProgram.h"
#include "testsupport/engine/JackServer.h"
#include "testsupport/engine/MemorySource.h"
#include "zspdll/VE.h"
#include "zspinterfaces/AHostGraphClient.h"
#include "zspinterfaces/ANEffect.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace zsp::test {

namespace {

constexpr int impulseFrame { 4800 };
constexpr std::int64_t impulseLoop { 48000 };

// A stereo master whose two speakers run through the insert slots.
class StereoSpeakers : public AGraphEnvironment {
public:
    int activeOutputCount() const override { return 2; }
    int speakerCount() const override { return 2; }
};

// The frames of one channel of an interleaved stereo recording that carry sound.
std::vector<std::int64_t> loudFrames(const std::vector<float>& stereo, int channel) {
    std::vector<std::int64_t> frames;
    for (std::size_t i = channel; i < stereo.size(); i += 2)
        if (std::fabs(stereo[i]) > 0.01f) frames.push_back(static_cast<std::int64_t>(i / 2));
    return frames;
}

}  // namespace

// Channel 0 runs through a plug-in of latency 256 and channel 1 through the delay the chain
// adds for it, so jack_capture hears each impulse on the same frame of both channels.
TEST(MasterInsertJackPeer, AnImpulseThroughTheLatencyFixtureLandsOnOneFrameOfBothChannels) {
    testsupport::JackServer server;
    ASSERT_TRUE(server.running()) << "jackd did not start";
    testsupport::TemporaryFolder folder;
    PluginFolder plugins;
    plugins.add({ "Latency256" });
    ManagerSession manager;
    ASSERT_EQ(VE_setQORNDriver(("JACK/" + server.name()).c_str(), 0), 1);
    VE_OpenBlock block;
    block.channels = 2;
    ASSERT_EQ(VE_open(&block), 1) << VE_getQORNError();
    StereoSpeakers environment;
    AGraphEnvironment::install(&environment);
    AHostGraphClient client;
    manager->setGraph(&client);
    buildOperatorGraph();
    VE_setInsertsLatencyCompensation(1);
    ASSERT_EQ(manager->setMasterEffect(0, manager.index("Latency256")), 1);
    ANEffect* late = manager->getMasterEffect(0);
    ASSERT_NE(late, nullptr);
    late->getRecord()->setParameter(late->getRecord(), 0, 1.0f);
    ASSERT_EQ(late->setActive(true), 1);

    auto impulse = [](std::int64_t frame) { return frame == impulseFrame ? 0.8f : 0.0f; };
    testsupport::MemorySource left(impulseLoop, impulse);
    testsupport::MemorySource right(impulseLoop, impulse);
    std::vector<float> recorded;
    {
        auto feed = std::make_unique<testsupport::StereoFeed>(left, right);
        const std::string path = folder.file("impulse.wav");
        {
            testsupport::JackCaptureProgram capture(path, 3);
            ASSERT_TRUE(capture.started());
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            VE_posit(0);
            VE_startAt(VE_getNanoSeconds() + 300e6);
            EXPECT_TRUE(testsupport::waitUntil([] { return VE_getPosition() >= impulseLoop + impulseFrame + 4800; },
                                               std::chrono::seconds(30), std::chrono::milliseconds(10)));
            VE_stop();
            capture.finish(std::chrono::seconds(30));
        }
        const std::string raw = testsupport::runCommand("sox '" + path + "' -t raw -e float -b 32 -");
        recorded.resize(raw.size() / 4);
        std::memcpy(recorded.data(), raw.data(), recorded.size() * 4);
    }
    manager->setGraph(nullptr);
    destroyOperatorGraph();
    AGraphEnvironment::install(nullptr);
    VE_setInsertsLatencyCompensation(0);
    VE_close();

    const std::vector<std::int64_t> heardLeft = loudFrames(recorded, 0);
    const std::vector<std::int64_t> heardRight = loudFrames(recorded, 1);
    ASSERT_FALSE(heardLeft.empty()) << "no impulse in " << recorded.size() / 2 << " frames";
    EXPECT_EQ(heardLeft, heardRight);
    for (std::size_t i = 1; i < heardLeft.size(); ++i)
        EXPECT_EQ(heardLeft[i] - heardLeft[i - 1], impulseLoop) << "one frame per impulse";
}

}  // namespace zsp::test
