// Checks of the AIFF handler against readers and writers nobody here wrote:
// AIFF and AIFC files sox makes read as sox reads them, and soxi, sndfile-info,
// ffprobe and sox accept the files the handler writes and report what it wrote.

#include "audiofile/AIFFFileHandler.h"
#include "audiofile/AudioAccessor.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "audiofile/tests/PeerSamples.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <cmath>

using audiofile::test::sameSamples;
using audiofile::test::storedSamples;
using testsupport::runCommand;

namespace {

class AiffPeerTest : public testing::Test {
protected:
    void SetUp() override { registerAudioHandlers(); }
    std::string file(const char* name) const { return folder.file(name); }
    std::string quoted(const char* name) const { return "'" + file(name) + "'"; }
    static std::string run(const std::string& command) { return runCommand(command + " 2>/dev/null"); }
    std::string soxRaw(const char* name) const { return run("sox " + quoted(name) + " -t raw -"); }

    TemporaryFolder folder;
};

struct SoxCase {
    const char* name;
    const char* options;
    int rate;
    int bits;
    int sampleType;
    int channels;
};

class SoxAiffPeerTest : public AiffPeerTest, public testing::WithParamInterface<SoxCase> { };

TEST_P(SoxAiffPeerTest, ReadsAsSoxReadsIt) {
    const SoxCase& c = GetParam();
    ASSERT_EQ(run("sox -n -r " + std::to_string(c.rate) + " " + c.options + " " + quoted("sox.aif") +
                  " synth 0.1 sine 440 sine 660 && echo ok"),
              "ok\n");
    auto audio = audioFileAt(file("sox.aif"));
    ASSERT_TRUE(audio->isValid());
    EXPECT_EQ(audio->getBitsPerSample(), c.bits);
    EXPECT_EQ(audio->getSampleType(), c.sampleType);
    EXPECT_EQ(audio->getChannelCount(), c.channels);
    EXPECT_EQ(audio->getSampleRate(), static_cast<float>(c.rate));
    EXPECT_EQ(audio->getLength(), c.rate / 10);
    EXPECT_TRUE(sameSamples(storedSamples(audio.get()), soxRaw("sox.aif"), c.sampleType == AudioStream::floatSamples));
}

INSTANTIATE_TEST_SUITE_P(
    Widths, SoxAiffPeerTest,
    testing::Values(SoxCase { "aiff_s8", "-t aiff -c 1 -b 8", 8000, 8, AudioStream::signedSamples, 1 },
                    SoxCase { "aiff_s16", "-t aiff -c 2 -b 16", 44100, 16, AudioStream::signedSamples, 2 },
                    SoxCase { "aiff_s24", "-t aiff -c 2 -b 24", 96000, 24, AudioStream::signedSamples, 2 },
                    SoxCase { "aiff_s32", "-t aiff -c 1 -b 32", 48000, 32, AudioStream::signedSamples, 1 },
                    SoxCase { "aifc_none_s16", "-t aifc -c 2 -b 16", 44100, 16, AudioStream::signedSamples, 2 },
                    SoxCase { "aifc_none_s24", "-t aifc -c 1 -b 24", 48000, 24, AudioStream::signedSamples, 1 },
                    SoxCase { "aifc_float", "-t aifc -c 2 -e floating-point -b 32", 96000, 32,
                              AudioStream::floatSamples, 2 }),
    [](const testing::TestParamInfo<SoxCase>& info) { return std::string(info.param.name); });

// Only uncompressed and float AIFC files are read: little-endian "sowt" from
// ffmpeg is refused like any other compression.
TEST_F(AiffPeerTest, FfmpegLittleEndianAifcIsRefused) {
    ASSERT_EQ(run("ffmpeg -v error -y -f lavfi -i sine=f=440:d=0.05 -c:a pcm_s16le -f aiff " + quoted("sowt.aif") +
                  " && echo ok"),
              "ok\n");
    EXPECT_FALSE(audioFileAt(file("sowt.aif"))->isValid());
    ASSERT_EQ(run("ffmpeg -v error -y -f lavfi -i sine=f=440:d=0.05 -c:a pcm_s16be -f aiff " + quoted("be.aif") +
                  " && echo ok"),
              "ok\n");
    auto audio = audioFileAt(file("be.aif"));
    ASSERT_TRUE(audio->isValid());
    EXPECT_TRUE(sameSamples(storedSamples(audio.get()), soxRaw("be.aif"), false));
}

struct OwnCase {
    const char* name;
    float rate;
    int bits;
    int channels;
    int sampleType;
    const char* soxEncoding;
    const char* ffprobeCodec;
};

class OwnAiffPeerTest : public AiffPeerTest, public testing::WithParamInterface<OwnCase> { };

// Native frames of a test signal in the case's format.
std::string signalBytes(const OwnCase& c, int frames) {
    std::string bytes;
    for (int i = 0; i < frames * c.channels; ++i) {
        const double value = 0.6 * std::sin(0.01 * i);
        if (c.sampleType == AudioStream::floatSamples) {
            const auto f = static_cast<float>(value);
            bytes.append(reinterpret_cast<const char*>(&f), 4);
        } else {
            const auto full = static_cast<double>((1LL << (c.bits - 1)) - 1);
            const auto v = static_cast<std::int32_t>(value * full);
            bytes.append(reinterpret_cast<const char*>(&v), static_cast<std::size_t>(c.bits / 8));
        }
    }
    return bytes;
}

TEST_P(OwnAiffPeerTest, OutsideReadersAcceptOurHeaderAndSamples) {
    const OwnCase& c = GetParam();
    constexpr int frames = 1001;
    const std::string samples = signalBytes(c, frames);
    {
        auto audio = audioFileAt(file("own.aif"));
        audio->setSampleRate(c.rate);
        audio->setBitsPerSample(c.bits);
        audio->setChannelCount(c.channels);
        audio->setSampleType(c.sampleType);
        ASSERT_TRUE(audio->create());
        AudioAccessor writer(audio.get(), AudioAccessor::writeAccess | AudioAccessor::alreadyOpen, false);
        ASSERT_EQ(writer.writeFrames(frames, samples.data(), true), frames);
    }
    const std::string soxi = run("soxi " + quoted("own.aif"));
    EXPECT_NE(soxi.find("Channels       : " + std::to_string(c.channels)), std::string::npos) << soxi;
    EXPECT_NE(soxi.find("Sample Rate    : " + std::to_string(static_cast<int>(c.rate))), std::string::npos) << soxi;
    EXPECT_NE(soxi.find("= 1001 samples"), std::string::npos) << soxi;
    EXPECT_NE(soxi.find(c.soxEncoding), std::string::npos) << soxi;
    const std::string info = run("sndfile-info " + quoted("own.aif"));
    EXPECT_NE(info.find("Frames      : 1001"), std::string::npos) << info;
    EXPECT_NE(info.find("Sample Rate : " + std::to_string(static_cast<int>(c.rate))), std::string::npos) << info;
    const std::string probe = run("ffprobe -v error -show_streams -of flat " + quoted("own.aif"));
    EXPECT_NE(probe.find(std::string("codec_name=\"") + c.ffprobeCodec + "\""), std::string::npos) << probe;
    EXPECT_NE(probe.find("sample_rate=\"" + std::to_string(static_cast<int>(c.rate)) + "\""), std::string::npos)
        << probe;
    EXPECT_NE(probe.find("duration_ts=1001"), std::string::npos) << probe;
    EXPECT_TRUE(sameSamples(samples, soxRaw("own.aif"), c.sampleType == AudioStream::floatSamples));
}

INSTANTIATE_TEST_SUITE_P(Layouts, OwnAiffPeerTest,
                         testing::Values(OwnCase { "sixteen_bit_stereo", 44100.0f, 16, 2, AudioStream::signedSamples,
                                                   "16-bit Signed Integer PCM", "pcm_s16be" },
                                         OwnCase { "twenty_four_bit_96k", 96000.0f, 24, 1, AudioStream::signedSamples,
                                                   "24-bit Signed Integer PCM", "pcm_s24be" },
                                         OwnCase { "thirty_two_bit_integer", 48000.0f, 32, 2,
                                                   AudioStream::signedSamples, "32-bit Signed Integer PCM",
                                                   "pcm_s32be" },
                                         OwnCase { "float_aifc", 48000.0f, 32, 1, AudioStream::floatSamples,
                                                   "32-bit Floating Point PCM", "pcm_f32be" },
                                         OwnCase { "odd_eight_bit", 8000.0f, 8, 1, AudioStream::signedSamples,
                                                   "8-bit Signed Integer PCM", "pcm_s8" }),
                         [](const testing::TestParamInfo<OwnCase>& info) { return std::string(info.param.name); });

// libsndfile lists the markers and the instrument's loops as it reads them.
TEST_F(AiffPeerTest, SndfileSeesOurRegionAsMarkersAndASustainLoop) {
    auto audio = audioFileAt(file("loop.aif"));
    ASSERT_TRUE(audio->selectHandler());
    ASSERT_TRUE(audio->addRegion(100, 700));
    const auto samples = ramp16(1000, 1);
    ASSERT_TRUE(writeWave(audio.get(), { 48000.0f, 16, 1 }, samples.data(), 1000));
    const std::string info = run("sndfile-info " + quoted("loop.aif"));
    EXPECT_NE(info.find("Count : 4"), std::string::npos) << info;
    EXPECT_NE(info.find("Mark ID  : 2\n   Position : 700"), std::string::npos) << info;
    EXPECT_NE(info.find("Mark ID  : 3\n   Position : 100"), std::string::npos) << info;
    const std::string instrument = run("sndfile-info --instrument " + quoted("loop.aif"));
    EXPECT_NE(instrument.find("Loop points : 2"), std::string::npos) << instrument;
    EXPECT_NE(instrument.find("0     Mode : fwd     Start :    100   End :    700"), std::string::npos) << instrument;
    EXPECT_NE(run("soxi " + quoted("loop.aif")).find("= 1000 samples"), std::string::npos);
}

}  // namespace
