// A speaker press over an audio event of a sox sine, heard through the studio's
// clip player: the engine runs on a dummy JACK server and an independent JACK
// client records its first output, which holds the file from the pressed
// position on, sample for sample once the output latency has passed.

#include "audio/MAudioPlayer.h"
#include "audio/editors/tests/AudioLaneFixture.h"
#include "collect/CmString.h"
#include "devices/PDeviceDescription.h"
#include "devices/PPreviewer.h"
#include "devices/PStudio.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/JackCapture.h"
#include "testsupport/engine/JackServer.h"
#include "tools/PSpeakerTool.h"
#include "zspmixer/ZSPDeck.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPPreviewer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::JackCapture;
using testsupport::JackServer;

constexpr double eventStart { 1.0 };
// Column 15 of the list's ten a second.
constexpr int pressedColumn { 15 };

class QuietDeck : public ZSPDeck {
public:
    std::vector<std::string> alerts;

protected:
    void showAlert(const char* text) override { alerts.emplace_back(text); }
};

// The first sample that is audible, or -1.
std::int64_t onsetOf(const std::vector<float>& samples) {
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (std::fabs(samples[i]) > 0.01f) return static_cast<std::int64_t>(i);
    return -1;
}

class AudioLaneSpeakerPeerTest : public AudioLaneTest {
protected:
    void SetUp() override {
        AudioLaneTest::SetUp();
        ASSERT_TRUE(server.running()) << "jackd did not start";
        root->setSampleRate(static_cast<float>(JackServer::rate));
        transport->setSampleRate(static_cast<float>(JackServer::rate));
        // The start-up hooks may have made the program's deck: the deck of the test takes its place.
        ZSPDeck::shutDown();
        if (PPreviewer* other = studio.lookupPreviewer("PAudioClip")) studio.unregisterPreviewer(other);
        deck = new QuietDeck;
        if (!MAudioPlayer::get()) MAudioPlayer::startUp();
        ZSPMixerDevice::startUp();
        studio.writeObjectSetting(ZSPDeck::deviceName, ZSPDeck::driverKey,
                                  new CmString(("JACK/" + server.name()).c_str()));
        studio.addDevice(deck, PDeviceDescription::fixedFlag);
        ASSERT_TRUE(deck->activate()) << (deck->alerts.empty() ? "" : deck->alerts.front());
        ASSERT_TRUE(deck->setEngineSampleRate(JackServer::rate));
        ASSERT_EQ(studio.lookupPreviewer("PAudioClip"), static_cast<PPreviewer*>(deck->getPreviewer()));
    }
    void TearDown() override {
        // The test's deck took the global's place, whose reference ends it with the studio's.
        if (deck) ZSPDeck::shutDown();
        ZSPMixerDevice::shutDown();
        AudioLaneTest::TearDown();
    }

    JackServer server;
    PStudio studio;
    QuietDeck* deck { nullptr };
};

TEST_F(AudioLaneSpeakerPeerTest, ASpeakerPressOverAnEventIsHeardFromThePressedPosition) {
    MAudioTrackFolder* track = addAudioTrack("Vox");
    PAudioClip* clip = soxClip("sine.wav", "-r 48000 -b 16 -c 1", "synth 1 sine 440 vol 0.5");
    addAudioEvent(track, clip, eventStart);
    auto* tool = new PSpeakerTool;
    list->setTool(tool);
    tool->release();

    // The file from the pressed time on, as sox reads it.
    const double pressed = lane(0)->secondsAt(pressedColumn);
    ASSERT_NEAR(pressed, 1.5, 1e-9);
    std::vector<float> expected;
    const std::vector<std::int16_t> file = soxSamples(this->file("sine.wav"));
    for (auto i = static_cast<std::size_t>(std::llround((pressed - eventStart) * JackServer::rate)); i < file.size();
         ++i)
        expected.push_back(file[i] / 32768.0f);
    ASSERT_GT(expected.size(), 20000u);

    JackCapture capture(server.name(), JackServer::rate * 30);
    ASSERT_TRUE(capture.ready());
    ASSERT_TRUE(capture.listenTo("Tarvex"));
    const std::int64_t expectedOnset = onsetOf(expected);
    const auto heardAll = [&] {
        const std::vector<float> got = capture.samples();
        const std::int64_t onset = onsetOf(got);
        return onset >= 0 && got.size() >= static_cast<std::size_t>(onset - expectedOnset) + expected.size();
    };
    // The press plays until the button comes up: it comes up once everything was heard.
    std::thread releaser([&] {
        testsupport::waitUntil(heardAll, std::chrono::seconds(30), std::chrono::milliseconds(10));
        backend->releaseButton(win::MouseButton::left);
    });
    const UPoint at = onScreen(0, pressedColumn, 10);
    backend->moveMouse({ at.x, at.y });
    backend->pressButton(win::MouseButton::left);
    pump();
    releaser.join();
    settle();
    ASSERT_TRUE(heardAll()) << "captured " << capture.captured() << " samples";
    EXPECT_FALSE(deck->getPreviewer()->isPlaying()) << "the press ended the preview";

    const std::vector<float> got = capture.samples();
    const std::int64_t shift = onsetOf(got) - expectedOnset;
    ASSERT_GE(shift, 0);
    const auto heard = [&](std::size_t i) { return got[static_cast<std::size_t>(shift) + i]; };
    // The preview pair's gain on the first output, taken from a loud sample.
    std::size_t loud = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (std::fabs(expected[i]) > std::fabs(expected[loud])) loud = i;
    const float gain = heard(loud) / expected[loud];
    EXPECT_GT(gain, 0.3f);
    int differing = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (std::fabs(heard(i) - gain * expected[i]) > 1e-3f) ++differing;
    EXPECT_EQ(differing, 0) << "of " << expected.size() << " samples at gain " << gain;
}

}  // namespace
