#include "codedaudio/AC3FileHandler.h"

#include "audiofile/AudioFile.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "codedaudio/GuiThreadCall.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/RunCommand.h"
#include "zspinterfaces/AFxPluginFolders.h"
#include "zspinterfaces/AFxPluginRecord.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/tests/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int replayFrameSize = 768;

std::vector<std::string> writerAlerts;

int recordWriterAlert(const char* text, const char*, const char*) {
    writerAlerts.emplace_back(text);
    return 1;
}

// The bytes of a RIFF file's "data" chunk; empty without one.
std::string waveData(const std::string& wave) {
    for (std::size_t at = 12; at + 8 <= wave.size();) {
        std::uint32_t size = 0;
        std::memcpy(&size, wave.data() + at + 4, 4);
        if (wave.compare(at, 4, "data") == 0) return wave.substr(at + 8, size);
        at += 8 + size + (size & 1);
    }
    return {};
}

class AC3FileWriterPeerTest : public testing::Test {
protected:
    static void SetUpTestSuite() { registerAudioHandlers(); }

    void SetUp() override {
        testsupport::runCommand("ffmpeg -loglevel error -y -f lavfi -i sine=frequency=440:sample_rate=48000:duration=1 "
                                "-ac 2 -c:a ac3 -b:a 192k " +
                                source + " 2>/dev/null");
        plugins.add({ "FrameReplayEncoder" });
        deleteEffectManager();
        createEffectManager(nullptr);
        const int index = manager.index("FrameReplayEncoder");
        ASSERT_GE(index, 0);
        encoder = manager->createLooseEffect(index, ANEffect::slotGraphInsert, 0);
        ASSERT_NE(encoder, nullptr);
        GuiThreadCall::setPresenter(&recordWriterAlert);
        writerAlerts.clear();
    }

    void TearDown() override {
        GuiThreadCall::setPresenter(nullptr);
        if (encoder != nullptr) manager->removeEffect(encoder);
    }

    // A file the export engine would create: float blocks, the encoder attached.
    FSharedHolder<AudioFile> startExport(const std::string& name, bool wave, int maxChannel) {
        auto audio = audioFileAt(folder.file(name));
        audio->setSampleRate(48000.0f);
        audio->setBitsPerSample(32);
        audio->setChannelCount(2);
        encoder->retain();
        audio->setObjectAttribute(AC3FileHandler::encoderAttribute, encoder);
        audio->setIntAttribute(AC3FileHandler::maxChannelAttribute, maxChannel);
        audio->setIntAttribute(AC3FileHandler::waveHeaderAttribute, wave ? 1 : 0);
        EXPECT_TRUE(audio->create());
        return audio;
    }

    static std::int64_t writeChannel(AudioFile* audio, int channel, int samples) {
        std::vector<float> block(static_cast<std::size_t>(samples), 0.25f);
        audio->setIntAttribute(AC3FileHandler::channelAttribute, channel);
        return audio->getHandler()->writeFrames(samples * static_cast<std::int64_t>(sizeof(float)), block.data());
    }

    // Blocks of 1536 samples on both channels: the second channel completes each block.
    static void writeBlocks(AudioFile* audio, int blocks) {
        for (int b = 0; b < blocks; ++b) {
            EXPECT_EQ(writeChannel(audio, 0, 1536), 0);
            EXPECT_EQ(writeChannel(audio, 1, 1536), replayFrameSize);
        }
    }

    TemporaryFolder folder;
    const std::string source { folder.file("source.ac3") };
    testsupport::EnvironmentScope replayFile { "ZSP_REPLAY_AC3", source.c_str() };
    testsupport::EnvironmentScope replaySize { "ZSP_REPLAY_FRAME_SIZE", "768" };
    zsp::test::PluginFolder plugins;
    zsp::test::ManagerSession manager;
    ANEffect* encoder { nullptr };
};

TEST_F(AC3FileWriterPeerTest, RawExportHoldsTheEncodedFrames) {
    {
        auto audio = startExport("raw.ac3", false, 2);
        writeBlocks(audio.get(), 10);
        EXPECT_EQ(audio->getHandler()->tell(), 10 * replayFrameSize);
        EXPECT_TRUE(audio->close());
    }
    EXPECT_EQ(contentsOf(folder.file("raw.ac3")), contentsOf(source).substr(0, 10 * replayFrameSize));
}

// Each frame in a burst of its own, as ffmpeg's IEC 61937 muxer writes them, under a WAVE
// header of 16-bit stereo at the encoder's rate.
TEST_F(AC3FileWriterPeerTest, WaveExportHoldsTheBurstsFfmpegWrites) {
    {
        auto audio = startExport("bursts.ac3", true, 2);
        writeBlocks(audio.get(), 10);
        EXPECT_TRUE(audio->close());
    }
    const std::string raw = folder.file("raw.ac3");
    writeFile(raw, contentsOf(source).substr(0, 10 * replayFrameSize));
    const std::string reference = folder.file("reference.spdif");
    testsupport::runCommand("ffmpeg -loglevel error -y -i " + raw + " -c copy -f spdif " + reference + " 2>/dev/null");
    const std::string ours = contentsOf(folder.file("bursts.ac3"));
    const std::string data = waveData(ours);
    EXPECT_EQ(data.size(), 10u * 6144u);
    EXPECT_TRUE(data == contentsOf(reference));
    EXPECT_EQ(data.substr(0, 8), std::string("\x72\xF8\x1F\x4E\x01\x00\x00\x18", 8));
    // The format chunk: PCM, 2 channels, 48000 Hz, 16 bits.
    ASSERT_GT(ours.size(), 36u);
    EXPECT_EQ(ours.substr(20, 8), std::string("\x01\x00\x02\x00\x80\xBB\x00\x00", 8));
    EXPECT_EQ(ours.substr(34, 2), std::string("\x10\x00", 2));
    // ffprobe finds the coded stream inside the samples.
    const std::string format =
        testsupport::runCommand("ffprobe -v error -show_entries stream=codec_name,sample_rate,channels -of csv=p=0 " +
                                folder.file("bursts.ac3"));
    EXPECT_EQ(format, "ac3,48000,2\n");
}

TEST_F(AC3FileWriterPeerTest, TooFewChannelsInABlockAlert) {
    auto audio = startExport("six.ac3", false, 6);
    EXPECT_EQ(writeChannel(audio.get(), 1, 1536), 0);
    EXPECT_EQ(writeChannel(audio.get(), 0, 1536), -1);
    EXPECT_EQ(writerAlerts, std::vector<std::string>({ "There are not enough activated output channels!" }));
    audio->close();
}

// Eight channel buffers: a larger arrangement's channels are refused, not written past them.
TEST_F(AC3FileWriterPeerTest, ChannelsFromEightAreRefused) {
    struct ChannelCase {
        int maxChannel;
        int channel;
        std::int64_t answer;
    };
    const ChannelCase cases[] = { { 8, 7, replayFrameSize }, { 8, 8, -1 }, { 10, 0, -1 }, { 8, -1, -1 } };
    auto audio = startExport("eight.ac3", false, 8);
    for (const ChannelCase& c : cases) {
        SCOPED_TRACE(c.channel);
        audio->setIntAttribute(AC3FileHandler::maxChannelAttribute, c.maxChannel);
        EXPECT_EQ(writeChannel(audio.get(), c.channel, 1536), c.answer);
    }
    audio->close();
    EXPECT_TRUE(writerAlerts.empty());
}

// The plug-ins installed with the program come before those of the user's data folder.
TEST_F(AC3FileWriterPeerTest, BundledPluginsAreFoundFirst) {
    const std::string bundledFolder = folder.file("bundled") + "/";
    std::filesystem::create_directories(bundledFolder);
    std::filesystem::copy_file(zsp::test::PluginFolder::fixturePath("FrameReplayEncoder"),
                               bundledFolder + "FrameReplayEncoder.so");
    AFxPluginFolders::setBundled(bundledFolder);
    manager->removeEffect(encoder);
    encoder = nullptr;
    deleteEffectManager();
    createEffectManager(nullptr);
    AFxPluginFolders::setBundled("");
    const AFxPluginRecord* found = manager->findFound(manager.index("FrameReplayEncoder"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->path, bundledFolder + "FrameReplayEncoder.so");
    EXPECT_EQ(manager->getFoundCount(), 1) << "two copies of one plug-in keep one record, the bundled one";
}

}  // namespace
