// The preview thread against a GUI thread that moves the settings: the value
// test always runs on the GUI thread, passes restart, and a stop ends the thread.

#include "audio/PAudioClip.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "audiofile/tests/FakePreviewHost.h"
#include "audioprocess/PAudioRunState.h"
#include "audioprocess/tests/TestProcesses.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class PreviewThreadTest : public testing::Test {
protected:
    void SetUp() override {
        previewHost.engineThread = true;
        registerAudioHandlers();
        std::vector<float> samples(4410, 0.25f);
        FSharedHolder<AudioFile> wave(audioFileAt(folder.file("short.wav")));
        wave->setSampleType(AudioStream::floatSamples);
        ASSERT_TRUE(writeWave(wave.get(), WaveFormat { 44100.0f, 32, 1 }, samples.data(), 4410));
        clip.reset(new PAudioClip(nativePath(folder.file("short.wav")).get()));
        process.reset(new TestGainProcess());
        process->setFlags(PAudioProcess::mixOption | PAudioProcess::tailOption | PAudioProcess::crossfadeOption);
        process->setSource(clip.get());
        process->setStart(0);
        process->setLength(4410);
        PAudioRunState::cancelRequested = false;
    }
    // The GUI thread's side: serves value tests and moves the settings for a while.
    void moveSettingsFor(std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        int step = 0;
        while (std::chrono::steady_clock::now() < end) {
            process->serveValueTest();
            process->setMix(static_cast<float>(step % 100) * 0.01f, -1.0f);
            process->setPreCrossfadeEnabled(step % 2 == 0);
            process->setPreCrossfadeLength(step % 30);
            process->setPostCrossfadeLength(step % 20);
            process->setTailLength(step % 15);
            if (step % 50 == 25) PAudioRunState::passRestart = true;
            ++step;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // The preview plays through a host whose engine thread takes its frames.
    audiofile::test::FakePreviewHost previewHost;
    TemporaryFolder folder;
    FSharedHolder<PAudioClip> clip;
    FSharedHolder<TestGainProcess> process;
};

TEST_F(PreviewThreadTest, SettingsMoveWhileThePreviewPlaysAndAStopEndsIt) {
    const std::thread::id gui = std::this_thread::get_id();
    std::atomic<int> tests { 0 };
    std::atomic<int> offThread { 0 };
    process->setValueTest([&] {
        ++tests;
        if (std::this_thread::get_id() != gui) ++offThread;
        return true;
    });
    ASSERT_TRUE(process->startPreview());
    moveSettingsFor(std::chrono::milliseconds(350));
    PAudioRunState::cancelRequested = true;
    // The thread may be waiting for a value test: serving stops for good now.
    EXPECT_TRUE(process->waitForPreview(5000));
    EXPECT_FALSE(PAudioRunState::previewRunning);
    EXPECT_GE(tests.load(), 2) << "a value test before every pass";
    EXPECT_EQ(offThread.load(), 0) << "the view is only ever asked on the GUI thread";
    EXPECT_GE(process->blocks.load(), 2);
    process->setValueTest(nullptr);
}

TEST_F(PreviewThreadTest, ARefusedValueTestEndsThePreview) {
    process->setValueTest([] { return false; });
    ASSERT_TRUE(process->startPreview());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (PAudioRunState::previewRunning && std::chrono::steady_clock::now() < end) {
        process->serveValueTest();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(process->waitForPreview(5000));
    EXPECT_EQ(process->blocks.load(), 0) << "no pass without the view's values";
    process->setValueTest(nullptr);
}

TEST_F(PreviewThreadTest, AProcessGoingAwayStopsItsPreview) {
    ASSERT_TRUE(process->startPreview());
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    process.reset();
    EXPECT_FALSE(PAudioRunState::previewRunning);
}

}  // namespace
