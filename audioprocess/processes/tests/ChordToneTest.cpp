// Chord names over a base key and the sine tone generator: the rendered length
// with its fades, a tone's pitch measured by numpy, detuning in cents, the
// volume's range.

#include "audiofile/AudioStreamPlayer.h"
#include "audiofile/tests/FakePreviewHost.h"
#include "audioprocess/dsp/PConvert.h"
#include "audioprocess/processes/PChordDetection.h"
#include "audioprocess/processes/PGeneratorPlayer.h"
#include "program/texts/PStdString.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using audiofile::test::FakePreviewHost;

TEST(ChordDetectionTest, KeysOverTheBaseNameTheChord) {
    PStdString::startUp();
    struct Case {
        std::vector<std::int8_t> keys;
        const char* name;  // null: no chord
    };
    const Case cases[] = {
        { { 64, 67 }, "C" },           { { 63, 67 }, "Cmin" },    { { 64, 67, 55 }, "C/G" },
        { { 62, 67 }, "C2" },          { { 61, 64, 67 }, "C-9" }, { { 76, 79 }, "C" },  // an octave up folds down
        { { 72, 76 }, nullptr },  // the octave adds nothing: a lone third names no chord
        { { 64 }, nullptr },           { { 64, 67, 86 }, "C" },  // 26 above the base is left out
        { { 64, 67, 48, 43 }, "C/G" },  // the lowest key below is the bass
    };
    const PChordDetection detection;
    for (const Case& c : cases) {
        std::string text = "untouched";
        const bool found = detection.detectChord(60, c.keys.data(), static_cast<int>(c.keys.size()), text);
        EXPECT_EQ(found, c.name != nullptr) << c.keys.size();
        EXPECT_EQ(text, c.name ? c.name : "untouched");
    }
    std::string text;
    const std::int8_t minorOverA[] = { 72, 76 };
    EXPECT_TRUE(detection.detectChord(69, minorOverA, 2, text));
    EXPECT_EQ(text, "Amin");
}

class ToneGeneratorTest : public testing::Test {
protected:
    void SetUp() override { host.engineThread = true; }

    // The first channel heard, written for numpy: frame count and strongest frequency.
    std::pair<long, double> measureHeard() {
        const std::string path = folder.getPath() + "/heard.f32";
        std::FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(host.heard[0].data(), sizeof(float), host.heard[0].size(), out);
        std::fclose(out);
        std::istringstream answer(testsupport::runCommand(
            "/usr/bin/python3 " TARVEX_STRETCH_TESTS "/dominant_frequency.py 44100 < '" + path + "'"));
        std::pair<long, double> m { -1, 0.0 };
        answer >> m.first >> m.second;
        return m;
    }

    FakePreviewHost host;
    TemporaryFolder folder;
};

TEST_F(ToneGeneratorTest, HundredFiftyMillisecondsRenderFadeInSustainAndFadeOut) {
    PGeneratorPlayer generator(44100.0f);
    ASSERT_NE(generator.getPlayer(), nullptr);
    const std::uint8_t key = 69;
    const std::int32_t cents = 0;
    const float amplitude = 1.0f;
    generator.setVoices(&key, &cents, &amplitude, 1);
    ASSERT_TRUE(generator.play(150));
    EXPECT_EQ(generator.getLastRendered(), 6615);
    EXPECT_GE(generator.getPlayer()->getFramesPlayed(), 6615) << "play waits until it was heard";
    // The fade-in's first block rises from silence, the sustain holds the volume, the last 471 frames fall.
    generator.getPlayer()->close();
    const std::vector<float>& heard = host.heard[0];
    ASSERT_GE(heard.size(), 6615u);
    auto peak = [&](std::size_t from, std::size_t to) {
        float p = 0.0f;
        for (std::size_t i = from; i < to; ++i) p = std::max(p, std::abs(heard[i]));
        return p;
    };
    EXPECT_LT(peak(0, 100), 0.06f);
    EXPECT_NEAR(peak(1024, 6144), 0.5f, 0.01f);
    EXPECT_LT(peak(6600, 6615), 0.02f);
    EXPECT_EQ(peak(6615, heard.size()), 0.0f);
}

TEST_F(ToneGeneratorTest, OneSecondToneSoundsAtTheConvertersPitchPeer) {
    const double a = PConvert::sharedConverter().noteToFrequency(69);
    struct Case {
        std::int32_t cents;
        double hertz;
    };
    for (const Case& c : { Case { 0, a }, Case { -100, a / std::pow(2.0, 1.0 / 12.0) } }) {
        SCOPED_TRACE(c.cents);
        PGeneratorPlayer generator(44100.0f);
        const std::uint8_t key = 69;
        const float amplitude = 1.0f;
        generator.setVoices(&key, &c.cents, &amplitude, 1);
        ASSERT_TRUE(generator.play(1000));
        // Closing takes the engine's stand-in out, so what it heard can be read.
        generator.getPlayer()->close();
        const auto [frames, hertz] = measureHeard();
        ASSERT_GE(frames, 44100) << "numpy did not answer";
        EXPECT_NEAR(hertz, c.hertz, 1.0);
        host.heard[0].clear();
        host.heard[1].clear();
    }
}

TEST_F(ToneGeneratorTest, VolumeAndVoicesWithoutAPlayer) {
    PGeneratorPlayer unbound;
    EXPECT_FALSE(unbound.play(100)) << "no player";
    unbound.setVolume(2.0f);
    EXPECT_EQ(unbound.getVolume(), 1.0f);
    unbound.setVolume(-1.0f);
    EXPECT_EQ(unbound.getVolume(), 0.0f);
    PGeneratorPlayer generator(44100.0f);
    EXPECT_FALSE(generator.play(100)) << "no voices";
    const std::uint8_t key = 60;
    const std::int32_t quarter = 50;
    const float amplitude = 0.5f;
    generator.setVoices(&key, &quarter, &amplitude, 1);
    EXPECT_NEAR(generator.getVoiceFrequency(0),
                PConvert::sharedConverter().noteToFrequency(60) * std::pow(2.0, 0.5 / 12.0), 1e-2);
}
