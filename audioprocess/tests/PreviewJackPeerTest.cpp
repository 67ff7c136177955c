// Previews heard through the engine on a dummy JACK server and recorded by jack_capture:
// a sox file written to a stream player, and a gain-of-two process preview over it, come
// out of the master section sample for sample once the path's latency has passed.

#include "aoperator/AGraphEnvironment.h"
#include "aoperator/AOperatorGraph.h"
#include "audio/PAudioClip.h"
#include "audiofile/AudioAccessor.h"
#include "audiofile/AudioFile.h"
#include "audiofile/AudioStreamPlayer.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "audioprocess/PAudioRunState.h"
#include "audioprocess/tests/TestProcesses.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/JackCaptureProgram.h"
#include "testsupport/engine/JackServer.h"
#include "zspdll/VE.h"
#include "zspinterfaces/APreviewerHost.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int previewCaptureSeconds { 3 };

class TwoOutputGraph : public AGraphEnvironment {
public:
    int activeOutputCount() const override { return 2; }
};

std::vector<float> floatsOf(const std::string& path) {
    const std::string raw = testsupport::runCommand("sox '" + path + "' -t raw -e float -b 32 -");
    std::vector<float> samples(raw.size() / sizeof(float));
    std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
    return samples;
}

// The first frame of an interleaved stereo run whose left sample is audible, or -1.
std::int64_t onsetOf(const std::vector<float>& stereo) {
    for (std::size_t i = 0; i < stereo.size(); i += 2)
        if (std::fabs(stereo[i]) > 0.01f) return static_cast<std::int64_t>(i / 2);
    return -1;
}

// The engine on the dummy server with the operator graph and the program's preview host.
class PreviewJackPeer : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running()) << "jackd did not start";
        ASSERT_EQ(VE_setQORNDriver(("JACK/" + server.name()).c_str(), 0), 1);
        VE_OpenBlock block;
        block.channels = 2;
        ASSERT_EQ(VE_open(&block), 1) << VE_getQORNError();
        engineOpen = true;
        AGraphEnvironment::install(&environment);
        buildOperatorGraph();
        AudioPreviewHost::install(&host);
        registerAudioHandlers();
        source = testsupport::runCommand("sox -D -n -r 48000 -c 2 -e floating-point -b 32 '" + folder.file("tone.wav") +
                                         "' synth 0.5 sine 440 sine 660 gain -9 2>&1");
        expected = floatsOf(folder.file("tone.wav"));
        ASSERT_EQ(expected.size(), 48000u) << source;
    }
    void TearDown() override {
        AudioPreviewHost::install(nullptr);
        if (engineOpen) {
            destroyOperatorGraph();
            AGraphEnvironment::install(nullptr);
            VE_close();
        }
    }

    // What jack_capture heard while the action ran.
    std::vector<float> captured(const std::function<void()>& action) {
        const std::string path = folder.file("heard.wav");
        {
            testsupport::JackCaptureProgram capture(path, previewCaptureSeconds);
            EXPECT_TRUE(capture.started());
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            action();
            capture.finish(std::chrono::seconds(30));
        }
        return floatsOf(path);
    }

    // The expected frames, scaled, appear in the recording from its onset on.
    static void expectHeard(const std::vector<float>& heard, const std::vector<float>& expected, float gain) {
        const std::int64_t heardOnset = onsetOf(heard);
        const std::int64_t expectedOnset = onsetOf(expected);
        ASSERT_GE(heardOnset, 0) << "nothing heard in " << heard.size() / 2 << " frames";
        const std::int64_t shift = heardOnset - expectedOnset;
        ASSERT_GE(shift, 0);
        ASSERT_LE(static_cast<std::size_t>(shift * 2) + expected.size(), heard.size()) << "the recording ends early";
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(heard[static_cast<std::size_t>(shift * 2) + i], expected[i] * gain)
                << "frame " << i / 2 << " channel " << i % 2;
    }

    testsupport::JackServer server;
    testsupport::TemporaryFolder folder;
    TwoOutputGraph environment;
    APreviewerHost host;
    std::string source;
    std::vector<float> expected;
    bool engineOpen { false };
};

TEST_F(PreviewJackPeer, ASoxFileWrittenToAPlayerIsHeardSampleForSample) {
    const std::vector<float> heard = captured([&] {
        FSharedHolder<AudioFile> file(audioFileAt(folder.file("tone.wav")));
        FSharedHolder<AudioStreamPlayer> player(new AudioStreamPlayer(48000.0f, 2));
        FSharedHolder<AudioAccessor> reader(new AudioAccessor(file.get(), 0, false));
        FSharedHolder<AudioAccessor> writer(new AudioAccessor(player.get(), AudioAccessor::writeAccess, false));
        ASSERT_TRUE(reader->isValid());
        ASSERT_TRUE(writer->isValid());
        for (AudioAccessor* side : { reader.get(), writer.get() }) {
            side->setSampleRate(48000.0f);
            side->setChannelCount(2);
            side->setBitsPerSample(32);
            side->setSampleType(AudioStream::floatSamples);
            side->setChannelLayout(AudioStream::interleaved);
        }
        std::vector<float> block(2 * 4096);
        for (std::int64_t got = 0; (got = reader->readFrames(4096, block.data())) > 0;)
            ASSERT_EQ(writer->writeFrames(got, block.data(), false), got);
        EXPECT_EQ(player->getFramesWritten(), 24000);
        // Releasing the writer closes the player, which plays out what it holds.
    });
    expectHeard(heard, expected, 1.0f);
}

TEST_F(PreviewJackPeer, AGainOfTwoProcessPreviewIsHeardTwiceAsLoud) {
    FSharedHolder<PAudioClip> clip(new PAudioClip(nativePath(folder.file("tone.wav")).get()));
    FSharedHolder<TestGainProcess> process(new TestGainProcess());
    process->setSource(clip.get());
    process->setStart(0);
    process->setLength(24000);
    PAudioRunState::cancelRequested = false;
    const std::vector<float> heard = captured([&] {
        ASSERT_TRUE(process->startPreview());
        // The first pass and part of the next.
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        PAudioRunState::cancelRequested = true;
        EXPECT_TRUE(process->waitForPreview(5000));
    });
    EXPECT_GE(process->blocks.load(), 1);
    expectHeard(heard, expected, 2.0f);
}

}  // namespace
