#include "audiocodec/MP3FileHandler.h"

#include "audiocodec/MP3EncoderAttribute.h"
#include "audiocodec/MP3FhDecoder.h"
#include "exportengines/ID3Tag.h"
#include "platform/codec/MpegStreamInfo.h"
#include "storage/FFileStream.h"

#include "audiofile/AudioFile.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "collect/CmString.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class MP3FileHandlerPeerTest : public testing::Test {
protected:
    static void SetUpTestSuite() { registerAudioHandlers(); }

    void SetUp() override {
        ASSERT_FALSE(folder.getPath().empty());
        source = folder.file("source.wav");
        // A fixed dither seed: every run encodes the same source, so frames fall
        // where the cases say they do.
        testsupport::runCommand("sox -R -n -r 44100 -c 2 -b 16 " + source +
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

    // Frames the peer decoder counts in its test mode (its last progress line, "> N+0").
    static std::int64_t peerDecodedFrames(const std::string& path) {
        const std::string line = testsupport::runCommand("mpg123 -t -v --no-gapless " + path +
                                                         " 2>&1 | tr '\\r' '\\n' | grep '^>' | tail -1");
        return line.size() > 2 ? std::stoll(line.substr(2)) : -1;
    }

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

// Encodings of the fixed source whose last streamInfoBytes begin inside a
// frame whose data holds bytes that pass for free-format headers: a decoder
// fed from there takes them for frames.
constexpr const char* strayHeadersVbr = "lame --quiet -V 1.7 -t --tt Title --ta Artist --add-id3v2 SRC DST";
constexpr const char* strayHeadersCbr = "lame --quiet -t -b 96 -q 5 --tt Title --ta Artist --add-id3v2 SRC DST";

struct MeasuredCase {
    const char* name;
    const char* command;
    // Described by the Layer III decoder and so read through MP3FhDecoder;
    // else read through MPEGDecoder.
    bool streamInfo;
    // Measured by walking the frames rather than by the decoder's duration.
    bool walked;
    std::int64_t samplesPerFrame;
    int channels;
    float sampleRate;
    // Frames ffprobe does not count where a LAME tag asks it to skip a whole
    // frame of delay.
    int ffprobeShortfall;
};

TEST_F(MP3FileHandlerPeerTest, FilesHaveThePeersLengthAndSamples) {
    const MeasuredCase cases[] = {
        { "cbr_info.mp3", "lame --quiet -b 128 SRC DST", true, false, 1152, 2, 44100.0f, 0 },
        { "vbr_xing.mp3", "lame --quiet -V 2 SRC DST", true, false, 1152, 2, 44100.0f, 0 },
        { "vbr_no_tag.mp3", "lame --quiet -V 2 -t SRC DST", true, true, 1152, 2, 44100.0f, 0 },
        { "crc.mp3", "lame --quiet -p SRC DST", true, false, 1152, 2, 44100.0f, 0 },
        { "mpeg25.mp3", "lame --quiet --resample 8 SRC DST", true, false, 576, 2, 8000.0f, 1 },
        { "mono.mp3", "lame --quiet -t -m m -b 64 SRC DST", true, false, 1152, 1, 44100.0f, 0 },
        { "id3v1.mp3", "lame --quiet -b 128 --id3v1-only --tt Title --ty 1999 SRC DST", true, false, 1152, 2, 44100.0f,
          0 },
        // A tag longer than the bytes read at the start: measured from the end.
        { "id3v2_cbr.mp3", "lame --quiet -t -b 128 --tt Title --ta Artist --add-id3v2 --pad-id3v2-size 20000 SRC DST",
          true, false, 1152, 2, 44100.0f, 0 },
        // The same with lame's Info frame behind the tag, which the estimate leaves out.
        { "id3v2_info.mp3", "lame --quiet -b 128 --tt Title --add-id3v2 --pad-id3v2-size 20000 SRC DST", true, false,
          1152, 2, 44100.0f, 0 },
        // Its tag holds FF FE, which passes for a Layer I header: the walk starts behind it.
        { "id3v2_vbr.mp3", "lame --quiet -V 2 -t --tt Title --ta Artist --add-id3v2 SRC DST", true, true, 1152, 2,
          44100.0f, 0 },
        // Described from the frames behind the stray headers at the end.
        { "id3v2_stray_vbr.mp3", strayHeadersVbr, true, true, 1152, 2, 44100.0f, 0 },
        { "id3v2_stray_cbr.mp3", strayHeadersCbr, true, false, 1152, 2, 32000.0f, 0 },
        { "layer3.mpeg", "lame --quiet -b 96 SRC DST", true, false, 1152, 2, 32000.0f, 0 },
        { "twolame.mp2", "twolame --quiet -b 192 SRC DST", false, true, 1152, 2, 44100.0f, 0 },
        { "ffmpeg.mp2", "ffmpeg -loglevel error -y -i SRC -c:a mp2 -b:a 192k DST", false, true, 1152, 2, 44100.0f, 0 },
    };
    for (const MeasuredCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = make(c.name, c.command);
        auto audio = audioFileAt(path);
        ASSERT_TRUE(audio->isValid());
        auto* handler = dynamic_cast<MP3FileHandler*>(audio->getHandler());
        ASSERT_NE(handler, nullptr);
        EXPECT_TRUE(audio->hasStatus(AudioFile::codedData));
        EXPECT_EQ(audio->getBitsPerSample(), 16);
        EXPECT_EQ(audio->getChannelCount(), c.channels);
        EXPECT_EQ(audio->getSampleRate(), c.sampleRate);
        const std::int64_t peerFrames = peerDecodedFrames(path);
        EXPECT_EQ(audio->getLength(), peerFrames * c.samplesPerFrame);
        EXPECT_EQ(peerFrameCount(path) + c.ffprobeShortfall, peerFrames);
        const std::string expected = peerDecode(path);
        EXPECT_EQ(audio->getLength() * audio->getFrameSize(), static_cast<std::int64_t>(expected.size()));

        ASSERT_TRUE(handler->open(AudioFileHandler::accessRead));
        EXPECT_EQ(handler->getStreamInfo() != nullptr, c.streamInfo);
        EXPECT_EQ(dynamic_cast<MP3FhDecoder*>(handler->getDecoder()) != nullptr, c.streamInfo);
        if (c.streamInfo && handler->getStreamInfo() != nullptr) {
            // Stated by the frames themselves, not by bytes that pass for a header.
            EXPECT_EQ(handler->getStreamInfo()->getInformation().sampleRate, static_cast<int>(c.sampleRate));
            EXPECT_EQ(handler->getStreamInfo()->getInformation().channelCount, c.channels);
        }
        handler->close();
        auto* info = dynamic_cast<CmString*>(audio->getObjectAttribute("Info String Attribute"));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(std::string(info->getChars()).find(" - Bitrate") == std::string::npos, c.walked);
        EXPECT_TRUE(readAll(audio.get()) == expected);
    }
}

// The stray-header cases show what they are meant to: the peer decoder, fed
// the bytes the stream information is made from, starts on a header that is
// not Layer III.
TEST_F(MP3FileHandlerPeerTest, StrayHeadersLeadTheLastBytes) {
    for (const char* command : { strayHeadersVbr, strayHeadersCbr }) {
        SCOPED_TRACE(command);
        const std::string path = make("stray.mp3", command);
        const std::string first = testsupport::runCommand("tail -c " + std::to_string(MP3FileHandler::streamInfoBytes) +
                                                          " " + path + " | mpg123 -t -v - 2>&1 | grep -m1 '^MPEG '");
        EXPECT_EQ(first.rfind("MPEG ", 0), 0u);
        EXPECT_EQ(first.find(" L III "), std::string::npos) << first;
    }
}

TEST_F(MP3FileHandlerPeerTest, FilesNotOpened) {
    const std::string frames = contentsOf(make("frames.mp3", "lame --quiet -V 2 -t SRC DST"));
    // Free-format frames state no bit rate: nothing to reckon or walk frames by.
    EXPECT_FALSE(audioFileAt(make("free.mp3", "lame --quiet --freeformat -b 128 SRC DST"))->isValid());
    // No frame within the deep search's reach.
    const std::string junk = folder.file("junk.mp3");
    writeFile(junk, std::string(70000, '\x11') + frames);
    EXPECT_FALSE(audioFileAt(junk)->isValid());
}

// Stray bytes behind the last frame: three run the quick check into the end of
// the file, six leave it short of the end and the walk fails.
TEST_F(MP3FileHandlerPeerTest, StrayBytesAfterTheLastFrame) {
    // Without a header frame its rate varies, so it is walked.
    const std::string path = make("frames.mp3", "lame --quiet -V 2 -t SRC DST");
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
    const std::string path = make("info.mp3", "lame --quiet -t -V 4 -m s SRC DST");
    auto audio = audioFileAt(path);
    ASSERT_TRUE(audio->isValid());
    auto* info = dynamic_cast<CmString*>(audio->getObjectAttribute("Info String Attribute"));
    ASSERT_NE(info, nullptr);
    const std::string text = info->getChars();
    EXPECT_EQ(text.substr(0, 17), "MPEG 1.0 Layer 3\n");
    EXPECT_NE(text.find("\nChannel Mode: Stereo\n"), std::string::npos);
}

// The decoder's stream information states neither version nor layer.
TEST_F(MP3FileHandlerPeerTest, InfoTextOfAStatedStream) {
    const std::string path = make("stated.mp3", "lame --quiet -b 160 SRC DST");
    auto audio = audioFileAt(path);
    ASSERT_TRUE(audio->isValid());
    auto* info = dynamic_cast<CmString*>(audio->getObjectAttribute("Info String Attribute"));
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->getChars(), "MPEG 2.0 Layer 3 - Bitrate: 160 kbps");
    EXPECT_EQ(audio->getBitRate(), 160000.0f);
    EXPECT_FALSE(audio->isCoded());
}

// The version 1.1 tag lame writes becomes the file's attribute.
TEST_F(MP3FileHandlerPeerTest, EndTagBecomesTheAttribute) {
    const std::string path =
        make("tagged.mp3", "lame --quiet -b 128 --id3v1-only --tt Title --ta Artist --ty 1999 --tn 5 SRC DST");
    auto audio = audioFileAt(path);
    ASSERT_TRUE(audio->isValid());
    auto* tag = dynamic_cast<ID3Tag*>(audio->getObjectAttribute(MP3FileHandler::id3TagName));
    ASSERT_NE(tag, nullptr);
    EXPECT_STREQ(tag->getTitle().getChars(), "Title");
    EXPECT_STREQ(tag->getAuthor().getChars(), "Artist");
    EXPECT_EQ(tag->getYear(), 1999);
    EXPECT_EQ(tag->getTrack(), 5);
    auto untagged = audioFileAt(make("untagged.mp3", "lame --quiet -b 128 SRC DST"));
    ASSERT_TRUE(untagged->isValid());
    EXPECT_EQ(untagged->getObjectAttribute(MP3FileHandler::id3TagName), nullptr);
}

// A seek to the current frame is answered at once: the file stream and the
// decoder stay where they are and reading goes on unbroken.
TEST_F(MP3FileHandlerPeerTest, SeekToTheCurrentFrameTouchesNoStream) {
    for (const char* command : { "twolame --quiet -b 192 SRC DST", "lame --quiet -b 128 SRC DST" }) {
        SCOPED_TRACE(command);
        const std::string path = make(command[0] == 't' ? "current.mp2" : "current.mp3", command);
        auto audio = audioFileAt(path);
        ASSERT_TRUE(audio->isValid());
        auto* handler = dynamic_cast<MP3FileHandler*>(audio->getHandler());
        ASSERT_TRUE(handler->open(AudioFileHandler::accessRead));
        const int frameSize = audio->getFrameSize();
        std::string samples(static_cast<std::size_t>(1000 * frameSize), '\0');
        ASSERT_EQ(handler->readFrames(1000, samples.data()), 1000);
        const std::int64_t fileAt = handler->getStream()->tell();
        const std::int64_t decodedAt = handler->getDecoder()->tell();
        EXPECT_EQ(handler->seek(1000), 1000);
        EXPECT_EQ(handler->getStream()->tell(), fileAt);
        EXPECT_EQ(handler->getDecoder()->tell(), decodedAt);
        std::vector<char> block(4096 * static_cast<std::size_t>(frameSize));
        for (std::int64_t got; (got = handler->readFrames(4096, block.data())) > 0;)
            samples.append(block.data(), static_cast<std::size_t>(got * frameSize));
        handler->close();
        EXPECT_TRUE(samples == peerDecode(path));
    }
}

// Without stream information (Layer II) no byte offset can be found for a frame.
TEST_F(MP3FileHandlerPeerTest, WalkedFilesSeekOnlyToTheCurrentFrame) {
    auto audio = audioFileAt(make("layer2.mp2", "twolame --quiet -b 192 SRC DST"));
    ASSERT_TRUE(audio->isValid());
    auto* handler = dynamic_cast<MP3FileHandler*>(audio->getHandler());
    EXPECT_FALSE(handler->open(AudioFileHandler::accessRead | AudioFileHandler::accessWrite));
    ASSERT_TRUE(handler->open(AudioFileHandler::accessRead));
    EXPECT_EQ(handler->seek(0), 0);
    EXPECT_EQ(handler->seek(1152), -1);
    EXPECT_EQ(handler->seek(audio->getLength() / 2), -1);
    EXPECT_EQ(handler->tell(), 0);
    handler->close();
}

// A constant rate seeks by time through the decoder; a variable one by the
// share of the file, even where its header frame has a seek table.
TEST_F(MP3FileHandlerPeerTest, SeekPlacesTheFileStream) {
    struct SeekCase {
        const char* name;
        const char* command;
        bool proportional;
    };
    const SeekCase cases[] = {
        { "seek_cbr.mp3", "lame --quiet -b 128 SRC DST", false },
        { "seek_vbr.mp3", "lame --quiet -V 2 SRC DST", true },
    };
    for (const SeekCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = make(c.name, c.command);
        auto audio = audioFileAt(path);
        ASSERT_TRUE(audio->isValid());
        auto* handler = dynamic_cast<MP3FileHandler*>(audio->getHandler());
        ASSERT_TRUE(handler->open(AudioFileHandler::accessRead));
        ASSERT_NE(handler->getStreamInfo(), nullptr);
        // The decoder's variable-bit-rate flag.
        EXPECT_EQ(audio->isCoded(), c.proportional);
        const std::int64_t frame = 40 * 1152;
        ASSERT_EQ(handler->seek(frame), frame);
        EXPECT_EQ(handler->tell(), frame);
        const std::int64_t size = handler->getStream()->getSize();
        const std::int64_t expected =
            c.proportional ? size * frame / audio->getLength() : handler->getStreamInfo()->seekPosition(1044.0);
        EXPECT_EQ(handler->getStream()->tell(), expected);
        // Decoding picks up within the file: the frames after the first whole
        // one the decoder finds are the peer's.
        const int frameSize = audio->getFrameSize();
        std::string samples(static_cast<std::size_t>(8 * 1152 * frameSize), '\0');
        ASSERT_EQ(handler->readFrames(8 * 1152, samples.data()), 8 * 1152);
        const std::string peer = peerDecode(path);
        const std::string probe =
            samples.substr(static_cast<std::size_t>(4 * 1152 * frameSize), static_cast<std::size_t>(1152 * frameSize));
        const std::size_t found = peer.find(probe);
        ASSERT_NE(found, std::string::npos);
        EXPECT_EQ(found % static_cast<std::size_t>(1152 * frameSize), 0u);
        if (!c.proportional) {
            EXPECT_LE(std::llabs(static_cast<long long>(found / frameSize) - (frame + 4 * 1152)), 1152);
        }
        handler->close();
    }
}

// A new file written through the file layer: the encoder takes the file's format and
// its settings, the tag goes after the frames, and what was written reads back in the
// peers as in this handler: rate, channels, pitch, length and title.
TEST_F(MP3FileHandlerPeerTest, NewFilesAreWrittenThroughTheEncoder) {
    struct WriteCase {
        const char* name;
        int channels;
        bool variable;
        const char* title;
    };
    const WriteCase cases[] = {
        { "cbr_stereo.mp3", 2, false, nullptr },
        { "vbr_mono.mp3", 1, true, "Written Tone" },
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string samples = testsupport::runCommand("sox -R -n -r 44100 -c " + std::to_string(c.channels) +
                                                            " -b 16 -e signed -t raw - synth 2 sine 440 vol 0.5");
        const std::int64_t frames = static_cast<std::int64_t>(samples.size()) / (2 * c.channels);
        ASSERT_EQ(frames, 88200);
        const std::string path = folder.file(c.name);
        {
            auto audio = audioFileAt(path);
            ASSERT_NE(dynamic_cast<MP3FileHandler*>(audio->getHandler()), nullptr);
            audio->setSampleRate(44100.0f);
            audio->setChannelCount(c.channels);
            audio->setBitsPerSample(16);
            audio->setSampleType(1);
            if (c.variable) {
                auto* settings = new MP3EncoderAttribute();
                settings->setVBRQuality(60);
                audio->setObjectAttribute(MP3EncoderAttribute::attributeName, settings);
            }
            if (c.title) {
                auto* tag = new ID3Tag();
                tag->setTitle(c.title);
                audio->setObjectAttribute("ID3Tag", tag);
            }
            ASSERT_TRUE(audio->create());
            auto* handler = dynamic_cast<MP3FileHandler*>(audio->getHandler());
            EXPECT_EQ(handler->readFrames(1, std::vector<char>(8).data()), -1);
            EXPECT_EQ(handler->writeFrames(frames, samples.data()), frames);
            EXPECT_EQ(handler->tell(), frames);
            ASSERT_TRUE(audio->close());
            // Measured at the close: the decoded length, encoder delay and padding included.
            EXPECT_GE(audio->getLength(), frames);
            EXPECT_LE(audio->getLength(), frames + 3 * 1152);
        }
        const std::string probed = testsupport::runCommand(
            "ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,sample_rate,channels -of csv=p=0 " +
            path);
        EXPECT_EQ(probed, "mp3,44100," + std::to_string(c.channels) + "\n");
        const std::string decoded = folder.file("decoded.wav");
        const std::string pitch =
            testsupport::runCommand("mpg123 -q -w " + decoded + " " + path + " 2>/dev/null && sox " + decoded +
                                    " -n remix 1 stat 2>&1 | grep Rough");
        ASSERT_FALSE(pitch.empty());
        EXPECT_NEAR(std::stod(pitch.substr(pitch.find(':') + 1)), 440.0, 5.0);
        if (c.title) {
            EXPECT_EQ(testsupport::runCommand("ffprobe -v error -show_entries format_tags=title -of csv=p=0 " + path),
                      std::string(c.title) + "\n");
        }
        auto reread = audioFileAt(path);
        ASSERT_TRUE(reread->isValid());
        EXPECT_EQ(reread->getLength(), peerDecodedFrames(path) * 1152);
        EXPECT_EQ(reread->getLength() * reread->getFrameSize(), static_cast<std::int64_t>(peerDecode(path).size()));
    }
}

// A format the encoder cannot take fails the create and leaves no file behind.
TEST_F(MP3FileHandlerPeerTest, AFileTheEncoderCannotTakeIsNotCreated) {
    const std::string path = folder.file("wide.mp3");
    auto audio = audioFileAt(path);
    audio->setSampleRate(44100.0f);
    audio->setChannelCount(2);
    audio->setBitsPerSample(24);
    audio->setSampleType(1);
    EXPECT_FALSE(audio->create());
    EXPECT_NE(access(path.c_str(), F_OK), 0);
}

TEST(MP3FileHandlerTypesTest, ThreeTypesByIndex) {
    EXPECT_STREQ(MP3FileHandler::mpegFileType(0)->getExtensionText().getChars(), "mp3");
    EXPECT_STREQ(MP3FileHandler::mpegFileType(1)->getExtensionText().getChars(), "mp2");
    EXPECT_STREQ(MP3FileHandler::mpegFileType(2)->getExtensionText().getChars(), "mpeg");
    EXPECT_EQ(MP3FileHandler::mpegFileType(3), nullptr);
    EXPECT_EQ(MP3FileHandler::mpegFileType(-1), nullptr);
}

}  // namespace
