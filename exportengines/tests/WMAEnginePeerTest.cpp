// The Windows Media engine: the input format each profile gives, the writer's time stamps,
// and its files as ffprobe reads them.

#include "audiofile/tests/AudioTestSupport.h"
#include "collect/FSharedHolder.h"
#include "exportengines/WMAEngine.h"
#include "gui/controls/UControl.h"
#include "gui/values/UValue.h"
#include "gui/views/UView.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "testsupport/RunCommand.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using testsupport::runCommand;

namespace {

std::string wmaTrimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

std::vector<std::int16_t> wmaTone(int rate, int channels, int frames) {
    std::vector<std::int16_t> samples;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples.push_back(static_cast<std::int16_t>(16384.0 * std::sin(2.0 * M_PI * 440.0 * i / rate)));
    return samples;
}

class WMAEngineTest : public testing::Test {
protected:
    void SetUp() override {
        registerAudioHandlers();
        FDefaultPool::getGlobal()->clear();
    }
    void TearDown() override { FDefaultPool::getGlobal()->clear(); }

    TemporaryFolder folder;
};

class WMAEnginePeerTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        registerAudioHandlers();
        FDefaultPool::getGlobal()->clear();
    }
    void TearDown() override {
        FDefaultPool::getGlobal()->clear();
        WindowTest::TearDown();
    }
};

}  // namespace

TEST_F(WMAEngineTest, TheInputFormatFollowsTheBitRateAndAMonoName) {
    struct Case {
        int bitRate;
        const char* name;
        int rate;
        int channels;
    };
    const Case cases[] {
        { 16000, "Audio", 16000, 1 }, { 16001, "Audio", 22050, 2 },       { 32999, "Audio", 22050, 2 },
        { 33000, "Audio", 44100, 2 }, { 128000, "Audio Mono", 44100, 1 }, { 24000, "22 kHz Mono", 22050, 1 },
        { 8000, "Mono", 16000, 1 },
    };
    for (const Case& c : cases) {
        const auto format = WMAEngine::inputFormatFor(c.bitRate, c.name);
        EXPECT_EQ(format.sampleRate, c.rate) << c.bitRate << " " << c.name;
        EXPECT_EQ(format.channels, c.channels) << c.bitRate << " " << c.name;
    }
}

TEST_F(WMAEngineTest, StampsCountHundredNanosecondsFromTheBytesWritten) {
    const float perByte = WMAEngine::millisecondsPerByte(44100, 2, 2);
    EXPECT_EQ(WMAEngine::timeStamp(perByte, 0), 5000);
    EXPECT_EQ(WMAEngine::timeStamp(perByte, 4), 5226);
    EXPECT_EQ(WMAEngine::timeStamp(perByte, 176400), 5000 + 10'000'000);
}

TEST_F(WMAEngineTest, AStoredFormatBeyondTheListSelectsTheLastAndAnEmptySectionStartsAtTheFirst) {
    FDefaultPool::getGlobal()->getSection(WMAEngine::defaultsSection, 0);
    WMAEngine::registerEngine();
    {
        WMAEngine engine;
        EXPECT_EQ(engine.getSelectedFormat(), 0);
    }
    FDefaultPool::getGlobal()->getSection(WMAEngine::defaultsSection, 0)->setInt(WMAEngine::formatKey, 999);
    WMAEngine engine;
    const int listed = engine.listFormats();
    EXPECT_EQ(listed, WMAEngine::profileCount);
    EXPECT_EQ(engine.getSelectedFormat(), listed - 1);
}

TEST_F(WMAEnginePeerTest, EveryProfileWritesWmaThatFfprobeReadsWithItsTags) {
    TemporaryFolder folder;
    FSharedHolder<WMAEngine> held(new WMAEngine);
    WMAEngine& engine = *held;
    engine.setTexts("A Title", "An Author", "(c) Someone");
    FSharedHolder<UView> panel(engine.createOptionView(true));
    const int listed = engine.getListedCount();
    ASSERT_GT(listed, 0);
    for (int n = 0; n < listed; ++n) {
        const WMAEngine::Profile& profile = WMAEngine::profiles[n];
        SCOPED_TRACE(profile.name);
        const auto input = WMAEngine::inputFormatFor(profile.bitRate, profile.name);
        engine.getFormatPopup()->getValueObject()->userSetValue(n);
        ASSERT_EQ(engine.selectedProfile(), n);
        const std::string path = folder.file("mix" + std::to_string(n) + ".wma");
        auto target = nativePath(path);
        ASSERT_TRUE(engine.openOutput(target.get()));
        EXPECT_EQ(engine.getSampleRate(), static_cast<std::uint32_t>(input.sampleRate));
        EXPECT_EQ(engine.getChannelCount(), input.channels);
        const auto samples = wmaTone(input.sampleRate, input.channels, input.sampleRate);
        const int half = static_cast<int>(samples.size());  // bytes of half the samples
        ASSERT_EQ(engine.writeSamples(0, half, samples.data()), half);
        EXPECT_EQ(engine.getLastStamp(), 5000);
        ASSERT_EQ(engine.writeSamples(0, half, samples.data() + samples.size() / 2), half);
        EXPECT_EQ(engine.getLastStamp(), WMAEngine::timeStamp(engine.getMillisecondsPerByte(), half));
        ASSERT_TRUE(engine.closeOutput());
        ASSERT_TRUE(engine.commitOutput());
        EXPECT_EQ(wmaTrimmed(runCommand("timeout 30 ffprobe -v error -show_entries stream=codec_name,sample_rate,"
                                        "channels -of csv=p=0 '" +
                                        path + "'")),
                  "wmav2," + std::to_string(input.sampleRate) + "," + std::to_string(input.channels));
        // Decoded by ffmpeg: the tone at about its level (0.354 RMS), about a second long.
        const std::string stat = runCommand("timeout 30 ffmpeg -v error -i '" + path +
                                            "' -f wav - 2>/dev/null | timeout 30 sox -t wav - -n stat 2>&1");
        const auto field = [&stat](const char* name) {
            const auto at = stat.find(name);
            return at == std::string::npos ? -1.0 : std::atof(stat.c_str() + stat.find(':', at) + 1);
        };
        EXPECT_NEAR(field("RMS     amplitude"), 0.354, 0.06) << stat;
        EXPECT_NEAR(field("Length (seconds)"), 1.0, 0.2) << stat;
    }
    const std::string tags = runCommand("timeout 30 ffprobe -v error -show_entries format_tags -of default=nw=1 '" +
                                        folder.file("mix0.wma") + "'");
    EXPECT_NE(tags.find("TAG:title=A Title"), std::string::npos) << tags;
    EXPECT_NE(tags.find("TAG:artist=An Author"), std::string::npos) << tags;
    EXPECT_NE(tags.find("TAG:copyright=(c) Someone"), std::string::npos) << tags;
}

TEST_F(WMAEngineTest, TheTextsAreTheTagSettingsOfTheOtherCodedExports) {
    FDefaults* tags = FDefaultPool::getGlobal()->getSection(WMAEngine::tagSection, 0);
    tags->setString(WMAEngine::titleKey, "Stored Title");
    WMAEngine engine;
    EXPECT_STREQ(engine.getTitle().getChars(), "Stored Title");
    EXPECT_STREQ(engine.getAuthor().getChars(), "");
    engine.setTexts("T", "A", "C");
    engine.storeSettings(nullptr);
    EXPECT_STREQ(tags->getString(WMAEngine::copyrightKey), "C");
}
