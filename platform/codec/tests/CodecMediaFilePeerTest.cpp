// The codec layer against ffmpeg and sox: files they write are listed and
// decoded to the same samples their own decoders give.

#include "platform/codec/CodecMediaFile.h"

#include "platform/codec/CodecAudioReplacement.h"

#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using testsupport::runCommand;

namespace {

std::vector<std::int16_t> decodeAll(CodecMediaFile& file, int stream, const CodecMediaFile::Target& target) {
    std::vector<std::int16_t> samples;
    const int channels = [&] {
        CodecMediaFile::StreamInfo info;
        file.getAudioStreamInfo(stream, info);
        return info.channels;
    }();
    const auto result = file.decodeAudioStream(stream, target, [&](const void* frames, std::int64_t count) {
        const auto* begin = static_cast<const std::int16_t*>(frames);
        samples.insert(samples.end(), begin, begin + count * channels);
        return true;
    });
    EXPECT_EQ(result, CodecMediaFile::Result::done);
    return samples;
}

std::vector<std::int16_t> asSamples(const std::string& bytes) {
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

class CodecMediaFilePeerTest : public ::testing::Test {
protected:
    testsupport::TemporaryFolder folder;
};

}  // namespace

TEST_F(CodecMediaFilePeerTest, AVideoWithTwoAudioStreamsDecodesEachAsFfmpegMapsIt) {
    const std::string video = folder.file("two.mkv");
    runCommand("ffmpeg -v error -f lavfi -i testsrc=duration=1:size=64x48:rate=10 "
               "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=1 "
               "-f lavfi -i sine=frequency=1000:sample_rate=44100:duration=1 "
               "-map 0 -map 1 -map 2 -c:v mpeg4 -c:a pcm_s16le '" +
               video + "'");
    CodecMediaFile file;
    ASSERT_TRUE(file.open(video.c_str()));
    EXPECT_EQ(file.getAudioStreamCount(), 2);
    EXPECT_EQ(file.getVideoStreamCount(), 1);
    const int rates[] = { 48000, 44100 };
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        CodecMediaFile::StreamInfo info;
        ASSERT_TRUE(file.getAudioStreamInfo(n, info));
        EXPECT_EQ(info.sampleRate, rates[n]);
        EXPECT_EQ(info.channels, 1);
        EXPECT_EQ(info.codecName, "pcm_s16le");
        const auto expected =
            asSamples(runCommand("ffmpeg -v error -i '" + video + "' -map 0:a:" + std::to_string(n) + " -f s16le -"));
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(decodeAll(file, n, { rates[n], 16, CodecMediaFile::signedSamples }), expected);
    }
    CodecMediaFile::StreamInfo none;
    EXPECT_FALSE(file.getAudioStreamInfo(2, none));
}

TEST_F(CodecMediaFilePeerTest, CodedAudioFilesDecodeAsFfmpegDecodesThem) {
    const std::string source = folder.file("source.wav");
    runCommand("sox -n -r 44100 -b 16 -c 2 '" + source + "' synth 0.5 sine 300 sine 500 gain -3");
    for (const char* extension : { "flac", "mp3", "aiff" }) {
        SCOPED_TRACE(extension);
        const std::string coded = folder.file(std::string("coded.") + extension);
        runCommand("ffmpeg -v error -i '" + source + "' '" + coded + "'");
        CodecMediaFile file;
        ASSERT_TRUE(file.open(coded.c_str()));
        EXPECT_EQ(file.getAudioStreamCount(), 1);
        EXPECT_EQ(file.getVideoStreamCount(), 0);
        const auto expected = asSamples(runCommand("ffmpeg -v error -i '" + coded + "' -f s16le -"));
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(decodeAll(file, 0, { 44100, 16, CodecMediaFile::signedSamples }), expected);
    }
}

TEST_F(CodecMediaFilePeerTest, ResamplingAndWidthsFollowTheTarget) {
    const std::string source = folder.file("tone.wav");
    runCommand("sox -n -r 48000 -b 24 -c 2 '" + source + "' synth 1 sine 1000 gain -6");
    CodecMediaFile file;
    ASSERT_TRUE(file.open(source.c_str()));
    std::int64_t frames = 0;
    double peak = 0.0;
    const auto result = file.decodeAudioStream(0, { 44100, 32, CodecMediaFile::floatSamples },
                                               [&](const void* data, std::int64_t count) {
                                                   const auto* samples = static_cast<const float*>(data);
                                                   for (std::int64_t i = 0; i < count * 2; ++i)
                                                       peak = std::max(peak, std::fabs(double(samples[i])));
                                                   frames += count;
                                                   return true;
                                               });
    EXPECT_EQ(result, CodecMediaFile::Result::done);
    EXPECT_NEAR(double(frames), 44100.0, 2.0);
    EXPECT_NEAR(peak, std::pow(10.0, -6.0 / 20.0), 0.01);
}

TEST_F(CodecMediaFilePeerTest, RefusalsAndAborts) {
    const std::string text = folder.file("notes.txt");
    testsupport::writeFile(text, "not a medium\n");
    CodecMediaFile file;
    EXPECT_FALSE(file.open(text.c_str()));
    EXPECT_FALSE(file.open(folder.file("absent.wav").c_str()));
    EXPECT_FALSE(file.isOpen());

    const std::string source = folder.file("long.wav");
    runCommand("sox -n -r 44100 -b 16 -c 1 '" + source + "' synth 2 sine 200");
    ASSERT_TRUE(file.open(source.c_str()));
    int blocks = 0;
    EXPECT_EQ(file.decodeAudioStream(0, { 44100, 16, CodecMediaFile::signedSamples },
                                     [&](const void*, std::int64_t) { return ++blocks < 2; }),
              CodecMediaFile::Result::aborted);
    EXPECT_EQ(blocks, 2);
    const auto sink = [](const void*, std::int64_t) { return true; };
    EXPECT_EQ(file.decodeAudioStream(0, { 44100, 24, CodecMediaFile::signedSamples }, sink),
              CodecMediaFile::Result::failed)
        << "24-bit samples are delivered as 32";
    EXPECT_EQ(file.decodeAudioStream(1, { 44100, 16, CodecMediaFile::signedSamples }, sink),
              CodecMediaFile::Result::failed);
}

TEST_F(CodecMediaFilePeerTest, ReplacingAnAudioStreamKeepsThePicturesAndCarriesTheNewSound) {
    const std::string sound = folder.file("new.wav");
    runCommand("sox -n -r 44100 -b 16 -c 2 '" + sound + "' synth 2 sine 1000 sine 1500 gain -3");
    struct Case {
        const char* container;
        const char* audioCodec;
        bool exact;  // a plain-sample codec gives the new file's samples back
    };
    for (const Case& c : { Case { "mkv", "pcm_s16le", true }, Case { "mp4", "aac", false } }) {
        SCOPED_TRACE(c.container);
        const std::string video = folder.file(std::string("scene.") + c.container);
        const std::string copy = folder.file(std::string("replaced.") + c.container);
        runCommand("ffmpeg -v error -f lavfi -i testsrc=duration=2:size=64x48:rate=10 "
                   "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 -c:v mpeg4 -c:a " +
                   std::string(c.audioCodec) + " '" + video + "'");
        int blocks = 0;
        ASSERT_EQ(
            CodecAudioReplacement::replace(video.c_str(), 0, sound.c_str(), copy.c_str(), [&] { return ++blocks > 0; }),
            CodecAudioReplacement::Result::done);
        EXPECT_GT(blocks, 0);
        const auto probe = [](const std::string& file, const char* streams) {
            return runCommand("ffprobe -v error -select_streams " + std::string(streams) +
                              " -count_packets -show_entries stream=codec_name,channels,nb_read_packets -of csv=p=0 '" +
                              file + "'");
        };
        EXPECT_EQ(probe(copy, "v"), probe(video, "v")) << "every picture is copied";
        EXPECT_EQ(probe(copy, "a").substr(0, probe(copy, "a").find(',', probe(copy, "a").find(',') + 1)),
                  std::string(c.audioCodec) + ",2");
        const auto ours = asSamples(runCommand("ffmpeg -v error -i '" + copy + "' -map 0:a:0 -f s16le -"));
        const auto wanted = asSamples(runCommand("sox '" + sound + "' -t s16 -"));
        if (c.exact) {
            EXPECT_EQ(ours, wanted);
        } else {
            EXPECT_NEAR(double(ours.size()), double(wanted.size()), 2.0 * 2048);
        }
    }
    EXPECT_EQ(CodecAudioReplacement::replace(sound.c_str(), 1, sound.c_str(), folder.file("x.wav").c_str(), nullptr),
              CodecAudioReplacement::Result::failed)
        << "no second audio stream";
}
