// Sound Designer II files between the handler and libsndfile: what
// sndfile-convert writes reads with sox's samples, from every place its fork
// may have been moved to, and what the handler writes sndfile-convert reads.

#include "audiofile/AudioAccessor.h"
#include "audiofile/SDIIFileHandler.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "audiofile/tests/PeerSamples.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using audiofile::test::sameSamples;
using audiofile::test::storedSamples;
using testsupport::runCommand;

namespace {

class SDIIPeerTest : public testing::Test {
protected:
    void SetUp() override { registerAudioHandlers(); }
    std::string file(const std::string& name) const { return folder.file(name); }
    std::string quoted(const std::string& name) const { return "'" + file(name) + "'"; }
    static std::string run(const std::string& command) { return runCommand(command + " 2>/dev/null"); }

    TemporaryFolder folder;
};

enum class SndfileForkMove { hsResource, attribute, left };

struct SndfileForkCase {
    const char* name;
    SndfileForkMove move;
};

class SndfileSdiiPeerTest : public SDIIPeerTest, public testing::WithParamInterface<SndfileForkCase> { };

TEST_P(SndfileSdiiPeerTest, ReadsWhatSndfileConvertWroteWithSoxsSamples) {
    ASSERT_EQ(run("sox -n -r 44100 -c 2 -b 16 " + quoted("s.wav") + " synth 0.25 sine 440 sine 660 && echo ok"),
              "ok\n");
    ASSERT_EQ(run("sndfile-convert -pcm16 " + quoted("s.wav") + " " + quoted("x.sd2") + " && echo ok"), "ok\n");
    ASSERT_TRUE(std::filesystem::exists(file("._x.sd2")));
    switch (GetParam().move) {
    case SndfileForkMove::hsResource:
        std::filesystem::create_directory(file(".HSResource"));
        std::filesystem::rename(file("._x.sd2"), file(".HSResource/x.sd2"));
        break;
    case SndfileForkMove::attribute:
        if (run("python3 -c \"import os, sys; os.setxattr(sys.argv[1], 'user.AFP_Resource', "
                "open(sys.argv[2], 'rb').read())\" " +
                quoted("x.sd2") + " " + quoted("._x.sd2") + " && echo ok") != "ok\n")
            GTEST_SKIP() << "this file system keeps no extended attributes";
        std::filesystem::remove(file("._x.sd2"));
        break;
    case SndfileForkMove::left: break;
    }
    auto audio = audioFileAt(file("x.sd2"));
    ASSERT_TRUE(audio->isValid());
    EXPECT_EQ(audio->getBitsPerSample(), 16);
    EXPECT_EQ(audio->getSampleType(), AudioStream::signedSamples);
    EXPECT_EQ(audio->getChannelCount(), 2);
    EXPECT_EQ(audio->getSampleRate(), 44100.0f);
    EXPECT_EQ(audio->getLength(), 11025);
    // The data fork holds sox's big-endian samples; read, they are its native ones.
    EXPECT_EQ(contentsOf(file("x.sd2")), run("sox " + quoted("s.wav") + " -t raw -B -"));
    EXPECT_TRUE(sameSamples(storedSamples(audio.get()), run("sox " + quoted("s.wav") + " -t raw -"), false));
}

INSTANTIATE_TEST_SUITE_P(Places, SndfileSdiiPeerTest,
                         testing::Values(SndfileForkCase { "moved_to_hs_resource", SndfileForkMove::hsResource },
                                         SndfileForkCase { "as_extended_attribute", SndfileForkMove::attribute },
                                         SndfileForkCase { "left_as_dot_underscore", SndfileForkMove::left }),
                         [](const testing::TestParamInfo<SndfileForkCase>& info) {
                             return std::string(info.param.name);
                         });

struct OwnSdiiCase {
    const char* name;
    float rate;
    int bits;
    int channels;
};

class OwnSdiiPeerTest : public SDIIPeerTest, public testing::WithParamInterface<OwnSdiiCase> { };

// libsndfile looks for the fork as "._<name>" only: the handler's copy is put there.
TEST_P(OwnSdiiPeerTest, SndfileConvertReadsOurFiles) {
    const OwnSdiiCase& c = GetParam();
    constexpr int frames = 777;
    const int bytes = c.bits / 8;
    std::string native;
    for (int i = 0; i < frames * c.channels; ++i) {
        const auto value = static_cast<std::int32_t>(0.7 * std::sin(0.013 * i) * ((1LL << (c.bits - 1)) - 1));
        native.append(reinterpret_cast<const char*>(&value), static_cast<std::size_t>(bytes));
    }
    {
        auto audio = audioFileAt(file("own.sd2"));
        audio->setSampleRate(c.rate);
        audio->setBitsPerSample(c.bits);
        audio->setChannelCount(c.channels);
        ASSERT_TRUE(audio->create());
        AudioAccessor writer(audio.get(), AudioAccessor::writeAccess | AudioAccessor::alreadyOpen, false);
        ASSERT_EQ(writer.writeFrames(frames, native.data(), true), frames);
        ASSERT_TRUE(audio->close());
    }
    std::filesystem::copy_file(file(".HSResource/own.sd2"), file("._own.sd2"));
    const std::string info = run("sndfile-info " + quoted("own.sd2"));
    EXPECT_NE(info.find("Sample Rate : " + std::to_string(static_cast<int>(c.rate))), std::string::npos) << info;
    EXPECT_NE(info.find("Frames      : " + std::to_string(frames)), std::string::npos) << info;
    EXPECT_NE(info.find("Channels    : " + std::to_string(c.channels)), std::string::npos) << info;
    ASSERT_EQ(run("sndfile-convert " + quoted("own.sd2") + " " + quoted("back.au") + " && echo ok"), "ok\n");
    EXPECT_TRUE(sameSamples(native, run("sox " + quoted("back.au") + " -t raw -"), false));
}

INSTANTIATE_TEST_SUITE_P(Formats, OwnSdiiPeerTest,
                         testing::Values(OwnSdiiCase { "sixteen_bit_stereo", 44100.0f, 16, 2 },
                                         OwnSdiiCase { "twenty_four_bit_mono", 48000.0f, 24, 1 },
                                         OwnSdiiCase { "eight_bit_mono", 22050.0f, 8, 1 },
                                         OwnSdiiCase { "sixteen_bit_six_channels", 96000.0f, 16, 6 }),
                         [](const testing::TestParamInfo<OwnSdiiCase>& info) { return std::string(info.param.name); });

}  // namespace
