// "Play Selection Range" of the sample editor heard through the studio's clip
// player: the engine runs on a dummy JACK server and an independent JACK
// client records its first output, which holds the selected frames of the
// sox file, sample for sample once the output latency has passed.

#include "audio/MAudioPlayer.h"
#include "audio/PAudioClipPreview.h"
#include "audio/editors/tests/SampleEditorFixture.h"
#include "collect/CmString.h"
#include "devices/PDeviceDescription.h"
#include "devices/PPreviewer.h"
#include "devices/PStudio.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/JackCapture.h"
#include "testsupport/engine/JackServer.h"
#include "zspmixer/ZSPDeck.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPPreviewer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace {

using testsupport::JackCapture;
using testsupport::JackServer;

class SilentDeck : public ZSPDeck {
public:
    std::vector<std::string> alerts;

protected:
    void showAlert(const char* text) override { alerts.emplace_back(text); }
};

std::int64_t firstAudible(const std::vector<float>& samples) {
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (std::fabs(samples[i]) > 0.01f) return static_cast<std::int64_t>(i);
    return -1;
}

class SampleEditorPlayPeerTest : public SampleEditorTest {
protected:
    void SetUp() override {
        SampleEditorTest::SetUp();
        ASSERT_TRUE(server.running()) << "jackd did not start";
        root->setSampleRate(static_cast<float>(JackServer::rate));
        transport->setSampleRate(static_cast<float>(JackServer::rate));
        ZSPDeck::shutDown();
        if (PPreviewer* other = studio.lookupPreviewer("PAudioClip")) studio.unregisterPreviewer(other);
        deck = new SilentDeck;
        if (!MAudioPlayer::get()) MAudioPlayer::startUp();
        ZSPMixerDevice::startUp();
        studio.writeObjectSetting(ZSPDeck::deviceName, ZSPDeck::driverKey,
                                  new CmString(("JACK/" + server.name()).c_str()));
        studio.addDevice(deck, PDeviceDescription::fixedFlag);
        ASSERT_TRUE(deck->activate()) << (deck->alerts.empty() ? "" : deck->alerts.front());
        ASSERT_TRUE(deck->setEngineSampleRate(JackServer::rate));
        // An earlier suite's shut-down hooks may have taken the clip lookup away with the program's deck.
        PAudioClipPreview::startUp();
    }
    void TearDown() override {
        if (deck) ZSPDeck::shutDown();
        ZSPMixerDevice::shutDown();
        SampleEditorTest::TearDown();
    }

    JackServer server;
    PStudio studio;
    SilentDeck* deck { nullptr };
};

TEST_F(SampleEditorPlayPeerTest, PlaySelectionRangeIsHeardAsTheSelectedFrames) {
    PAudioClip* clip = poolClip("sine.wav", "-r 48000 -b 16 -c 1", "synth 1 sine 440 vol 0.5");
    ASSERT_NE(clip, nullptr);
    PSampleEditor* window = openClip(clip);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->getPreviewer(), static_cast<PPreviewer*>(deck->getPreviewer()));
    constexpr std::int64_t first = 12003;
    constexpr std::int64_t count = 24000;
    window->getViewer()->setRange(first, count, true);
    settle();
    std::vector<float> expected;
    const std::vector<std::int16_t> file = soxSamples(this->file("project/Audio/sine.wav"));
    for (std::int64_t i = first; i < first + count; ++i)
        expected.push_back(file[static_cast<std::size_t>(i)] / 32768.0f);

    JackCapture capture(server.name(), JackServer::rate * 30);
    ASSERT_TRUE(capture.ready());
    ASSERT_TRUE(capture.listenTo("Tarvex"));
    const std::int64_t expectedOnset = firstAudible(expected);
    ASSERT_GE(expectedOnset, 0);
    const auto heardAll = [&] {
        const std::vector<float> got = capture.samples();
        const std::int64_t onset = firstAudible(got);
        return onset >= 0 && got.size() >= static_cast<std::size_t>(onset - expectedOnset) + expected.size();
    };
    EXPECT_EQ(window->sendAction("Transport", "Play Selection Range"), 1);
    testsupport::waitUntil(
        [&] {
            pump();
            return heardAll();
        },
        std::chrono::seconds(30), std::chrono::milliseconds(10));
    ASSERT_TRUE(heardAll()) << "captured " << capture.captured() << " samples";

    const std::vector<float> got = capture.samples();
    const std::int64_t shift = firstAudible(got) - expectedOnset;
    ASSERT_GE(shift, 0);
    const auto heard = [&](std::size_t i) { return got[static_cast<std::size_t>(shift) + i]; };
    std::size_t loud = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (std::fabs(expected[i]) > std::fabs(expected[loud])) loud = i;
    const float gain = heard(loud) / expected[loud];
    EXPECT_GT(gain, 0.3f);
    int differing = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (std::fabs(heard(i) - gain * expected[i]) > 1e-3f) ++differing;
    EXPECT_EQ(differing, 0) << "of " << expected.size() << " samples at gain " << gain;
    const std::size_t after = static_cast<std::size_t>(shift) + expected.size() + 2048;
    if (got.size() > after) {
        EXPECT_LT(std::fabs(got[after]), 1e-4f) << "the preview ends with the selection";
    }
    close(window);
}

}  // namespace
