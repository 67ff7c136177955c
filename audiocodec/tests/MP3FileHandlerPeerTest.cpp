#include "audiocodec/MP3FileHandler.h"

#include "audiofile/AudioFile.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "collect/CmString.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

class MP3FileHandlerPeerTest : public testing::Test {
protected:
    static void SetUpTestSuite() { registerAudioHandlers(); }

    void SetUp() override {
        ASSERT_FALSE(folder.getPath().empty());
        source = folder.file("source.wav");
        testsupport::runCommand("sox -n -r 44100 -c 2 -b 16 " + source +
                                " synth 2 sine 440 sine 660 vol 0.5 2>/dev/null");
    }

    std::string make(const std::string& name, std::string command) {
        const std::string target = folder.file(name);
        command.replace(command.find("SRC"), 3, source);
        command.replace(command.find("DST"), 3, target);
        testsupport::runCommand(command + " 2>/dev/null");
        return target;
    }

    static std::string peerDecode(const std::string& path) {
        return testsupport::runCommand("mpg123 -q --no-gapless -s " + path + " 2>/dev/null");
    }

    // Frames ffprobe counts, times the samples each frame holds.
    static std::int64_t peerFrameCount(const std::string& path) {
        const std::string out = testsupport::runCommand(
            "ffprobe -v error -count_frames -select_streams a:0 -show_entries stream=nb_read_frames -of csv=p=0 " +
            path);
        return out.empty() ? -1 : std::stoll(out);
    }

    static std::string readAll(AudioFile* audio) {
        MP3FileHandler* handler = dynamic_cast<MP3FileHandler*>(audio->getHandler());
        if (handler == nullptr || !handler->open(AudioFileHandler::accessRead)) return {};
        std::string samples;
        std::vector<char> block(4096 * static_cast<std::size_t>(audio->getFrameSize()));
        for (std::int64_t got; (got = handler->readFrames(4096, block.data())) > 0;)
            samples.append(block.data(), static_cast<std::size_t>(got * audio->getFrameSize()));
        handler->close();
        return samples;
    }

    TemporaryFolder folder;
    std::string source;
};

struct WalkedCase {
    const char* name;
    const char* command;
    std::int64_t samplesPerFrame;
    int channels;
    float sampleRate;
};

// Files without a header frame of their own: every frame the walk counts is decoded.
TEST_F(MP3FileHandlerPeerTest, WalkedFilesHaveThePeersLengthAndSamples) {
    const WalkedCase cases[] = {
        { "vbr_no_tag.mp3", "lame --quiet -V 2 -t SRC DST", 1152, 2, 44100.0f },
        { "crc.mp3", "lame --quiet -p -t SRC DST", 1152, 2, 44100.0f },
        { "mpeg25.mp3", "lame --quiet -t --resample 8 SRC DST", 576, 2, 8000.0f },
        { "mono.mp3", "lame --quiet -t -m m -b 64 SRC DST", 1152, 1, 44100.0f },
        { "id3v1.mp3", "lame --quiet -t -b 128 --id3v1-only --tt Title --ty 1999 SRC DST", 1152, 2, 44100.0f },
        { "layer2.mp2", "ffmpeg -loglevel error -y -i SRC -c:a mp2 -b:a 192k DST", 1152, 2, 44100.0f },
    };
    for (const WalkedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = make(c.name, c.command);
        auto audio = audioFileAt(path);
        ASSERT_TRUE(audio->isValid());
        EXPECT_TRUE(audio->hasStatus(AudioFile::codedData));
        EXPECT_EQ(audio->getBitsPerSample(), 16);
        EXPECT_EQ(audio->getChannelCount(), c.channels);
        EXPECT_EQ(audio->getSampleRate(), c.sampleRate);
        EXPECT_EQ(audio->getLength(), peerFrameCount(path) * c.samplesPerFrame);
        const std::string expected = peerDecode(path);
        EXPECT_EQ(audio->getLength() * audio->getFrameSize(), static_cast<std::int64_t>(expected.size()));
        EXPECT_TRUE(readAll(audio.get()) == expected);
    }
}

// Stray bytes behind the last frame: three run the quick check into the end of
// the file, six leave it short of the end and the walk fails.
TEST_F(MP3FileHandlerPeerTest, StrayBytesAfterTheLastFrame) {
    const std::string path = make("frames.mp3", "lame --quiet -t -b 128 SRC DST");
    const std::string frames = contentsOf(path);
    struct StrayCase {
        int stray;
        bool opens;
    };
    for (const StrayCase& c : { StrayCase { 0, true }, StrayCase { 3, true }, StrayCase { 6, false } }) {
        SCOPED_TRACE(c.stray);
        const std::string name = folder.file("stray" + std::to_string(c.stray) + ".mp3");
        writeFile(name, frames + std::string(static_cast<std::size_t>(c.stray), '\x55'));
        auto audio = audioFileAt(name);
        EXPECT_EQ(audio->isValid(), c.opens);
    }
}

TEST_F(MP3FileHandlerPeerTest, InfoTextDescribesTheLastFrame) {
    const std::string path = make("info.mp3", "lame --quiet -t -b 160 -m s SRC DST");
    auto audio = audioFileAt(path);
    ASSERT_TRUE(audio->isValid());
    auto* info = dynamic_cast<CmString*>(audio->getObjectAttribute("Info String Attribute"));
    ASSERT_NE(info, nullptr);
    const std::string expectedStart = "MPEG 1.0 Layer 3\nBitrate: 160 kbps\nChannel Mode: Stereo\n";
    EXPECT_EQ(std::string(info->getChars()).substr(0, expectedStart.size()), expectedStart);
}

TEST_F(MP3FileHandlerPeerTest, NeitherWritesNorSeeksAway) {
    const std::string path = make("ro.mp3", "lame --quiet -t -b 128 SRC DST");
    auto audio = audioFileAt(path);
    ASSERT_TRUE(audio->isValid());
    auto* handler = dynamic_cast<MP3FileHandler*>(audio->getHandler());
    ASSERT_NE(handler, nullptr);
    EXPECT_FALSE(handler->open(AudioFileHandler::accessRead | AudioFileHandler::accessWrite));
    ASSERT_TRUE(handler->open(AudioFileHandler::accessRead));
    EXPECT_EQ(handler->seek(0), 0);
    EXPECT_EQ(handler->seek(1000), -1);
    handler->close();
}

TEST(MP3FileHandlerTypesTest, ThreeTypesByIndex) {
    EXPECT_STREQ(MP3FileHandler::mpegFileType(0)->getExtensionText().getChars(), "mp3");
    EXPECT_STREQ(MP3FileHandler::mpegFileType(1)->getExtensionText().getChars(), "mp2");
    EXPECT_STREQ(MP3FileHandler::mpegFileType(2)->getExtensionText().getChars(), "mpeg");
    EXPECT_EQ(MP3FileHandler::mpegFileType(3), nullptr);
    EXPECT_EQ(MP3FileHandler::mpegFileType(-1), nullptr);
}

}  // namespace
