// The Layer III encoder against the tools that read MP3 files: what it writes, drained
// and with its VBR header frame put back at the start, counts as many frames in ffprobe
// as the lame program's own file of the same samples, and mpg123 decodes it cleanly.

#include "platform/codec/CodecMp3Encoder.h"

#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using testsupport::runCommand;
using testsupport::TemporaryFolder;

namespace {

// Two seconds of a stereo tone, interleaved 16-bit.
std::vector<std::int16_t> mp3TestTone(int rate, int channels) {
    std::vector<std::int16_t> samples;
    for (int i = 0; i < 2 * rate; ++i)
        for (int c = 0; c < channels; ++c)
            samples.push_back(static_cast<std::int16_t>(8000.0 * std::sin(i * (c + 1) * 2 * M_PI * 440.0 / rate)));
    return samples;
}

// Encodes in blocks as the export hands them, drains, and rewrites the first frame with
// the VBR header frame.
std::vector<unsigned char> mp3Encode(CodecMp3Encoder& encoder, const std::vector<std::int16_t>& samples) {
    std::vector<unsigned char> coded;
    std::vector<unsigned char> out(8192);
    const auto* bytes = reinterpret_cast<const unsigned char*>(samples.data());
    int remaining = static_cast<int>(samples.size() * 2);
    while (remaining > 0) {
        const int block = std::min(remaining, 4096);
        int done = 0;
        while (done < block) {
            int consumed = 0;
            const int produced = encoder.encode(bytes + done, block - done, consumed, out.data(), 8192);
            EXPECT_GE(produced, 0);
            if (produced < 0) return coded;
            coded.insert(coded.end(), out.begin(), out.begin() + produced);
            done += consumed;
        }
        bytes += block;
        remaining -= block;
    }
    for (;;) {
        int consumed = 0;
        const int produced = encoder.encode(nullptr, 0, consumed, out.data(), 8192);
        if (produced <= 0) break;
        coded.insert(coded.end(), out.begin(), out.begin() + produced);
    }
    const int header = encoder.vbrHeader(out.data(), 8192);
    EXPECT_GT(header, 0);
    if (header > 0 && header <= static_cast<int>(coded.size())) std::copy_n(out.begin(), header, coded.begin());
    return coded;
}

class CodecMp3EncoderPeerTest : public testing::Test {
protected:
    std::string save(const std::string& name, const std::vector<unsigned char>& bytes) {
        const std::string path = folder.file(name);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // ffprobe's count of the audio frames (it leaves out the VBR header frame).
    static int countFrames(const std::string& path) {
        return std::atoi(
            runCommand("ffprobe -v error -count_frames -select_streams a:0 -show_entries stream=nb_read_frames "
                       "-of csv=p=0 '" +
                       path + "' 2>&1")
                .c_str());
    }
    // The lame program's file of the same samples at a constant 128 kbit/s.
    int lameFrames(const std::vector<std::int16_t>& samples, int rate, int channels) {
        const std::string raw = folder.file("tone.raw");
        std::ofstream(raw, std::ios::binary)
            .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
        const std::string made = folder.file("lame.mp3");
        runCommand("lame --quiet -r -s " + std::to_string(rate / 1000.0) + " --bitwidth 16 --signed --little-endian " +
                   (channels == 1 ? "-m m " : "") + "-b 128 '" + raw + "' '" + made + "' 2>&1");
        return countFrames(made);
    }

    TemporaryFolder folder;
};

TEST(CodecMp3EncoderTest, OpensOnlyTheLayerThreeRatesWithOneOrTwoChannels) {
    struct Case {
        int rate;
        int channels;
        bool opens;
    };
    const Case cases[] { { 8000, 1, true },   { 11025, 2, true },  { 12000, 2, true },  { 16000, 2, true },
                         { 22050, 2, true },  { 24000, 2, true },  { 32000, 2, true },  { 44100, 2, true },
                         { 48000, 2, true },  { 96000, 2, false }, { 88200, 1, false }, { 7000, 1, false },
                         { 44100, 3, false }, { 44100, 0, false } };
    for (const Case& each : cases)
        EXPECT_EQ(CodecMp3Encoder::open(each.rate, each.channels, 0) != nullptr, each.opens)
            << each.rate << " Hz, " << each.channels << " channels";
}

TEST(CodecMp3EncoderTest, ListsTheBitRatesOfTheRatesMpegVersionForStereoAndMono) {
    struct Case {
        int rate;
        int lowest;
        int highest;
        int perLayout;
    };
    for (const Case& each :
         { Case { 44100, 32000, 320000, 14 }, Case { 22050, 8000, 160000, 14 }, Case { 8000, 8000, 64000, 8 } }) {
        auto encoder = CodecMp3Encoder::open(each.rate, 2, 1);
        ASSERT_NE(encoder, nullptr);
        const auto formats = encoder->listFormats();
        ASSERT_EQ(static_cast<int>(formats.size()), 2 * each.perLayout) << each.rate;
        EXPECT_LE(static_cast<int>(formats.size()), CodecMp3Encoder::maxFormats);
        EXPECT_EQ(formats.front(), (CodecMp3Encoder::Format { each.rate, 2, each.lowest }));
        EXPECT_EQ(formats[each.perLayout - 1], (CodecMp3Encoder::Format { each.rate, 2, each.highest }));
        EXPECT_EQ(formats.back(), (CodecMp3Encoder::Format { each.rate, 1, each.highest }));
        EXPECT_TRUE(encoder->selectFormat(formats.back()));
        EXPECT_FALSE(encoder->selectFormat({ each.rate, 2, 12345 }));
    }
}

TEST_F(CodecMp3EncoderPeerTest, AConstantBitRateFileHasLamesFramesAndDecodes) {
    const auto tone = mp3TestTone(44100, 2);
    auto encoder = CodecMp3Encoder::open(44100, 2, 2);
    ASSERT_NE(encoder, nullptr);
    ASSERT_TRUE(encoder->selectFormat({ 44100, 2, 128000 }));
    const std::string path = save("ours.mp3", mp3Encode(*encoder, tone));
    EXPECT_EQ(countFrames(path), lameFrames(tone, 44100, 2));
    EXPECT_GT(countFrames(path), 76) << "two seconds are 76.6 frames";
    EXPECT_EQ(runCommand("mpg123 -q -t '" + path + "' >/dev/null 2>&1; echo $?"), "0\n");
    const std::string info =
        runCommand("ffprobe -v error -show_entries stream=bit_rate,channels -of csv=p=0 '" + path + "' 2>&1");
    EXPECT_EQ(info, "2,128000\n");
}

TEST_F(CodecMp3EncoderPeerTest, AVbrFileStartsWithItsHeaderFrameAndHasLamesFrames) {
    const auto tone = mp3TestTone(44100, 2);
    auto encoder = CodecMp3Encoder::open(44100, 2, 0);
    ASSERT_NE(encoder, nullptr);
    CodecMp3Encoder::Options options = encoder->getOptions();
    options[CodecMp3Encoder::vbrQualityField] = 80;
    ASSERT_TRUE(encoder->setOptions(options));
    const auto coded = mp3Encode(*encoder, tone);
    ASSERT_GT(coded.size(), 200U);
    const std::string start(coded.begin(), coded.begin() + 200);
    const auto xing = start.find("Xing");
    ASSERT_NE(xing, std::string::npos) << "the header frame carries the VBR table";
    const std::string path = save("vbr.mp3", coded);
    EXPECT_EQ(countFrames(path), lameFrames(tone, 44100, 2));
    // The header's frame count (flag 1) was filled in at the end: the placeholder has none.
    ASSERT_NE(coded[xing + 7] & 1, 0);
    const int counted = (coded[xing + 8] << 24) | (coded[xing + 9] << 16) | (coded[xing + 10] << 8) | coded[xing + 11];
    EXPECT_EQ(counted, countFrames(path));
    EXPECT_EQ(runCommand("mpg123 -q -t '" + path + "' >/dev/null 2>&1; echo $?"), "0\n");
}

TEST_F(CodecMp3EncoderPeerTest, AMonoFormatOfAStereoSourceMakesAMonoFile) {
    const auto tone = mp3TestTone(22050, 2);
    auto encoder = CodecMp3Encoder::open(22050, 2, 1);
    ASSERT_NE(encoder, nullptr);
    ASSERT_TRUE(encoder->selectFormat({ 22050, 1, 64000 }));
    const std::string path = save("mono.mp3", mp3Encode(*encoder, tone));
    EXPECT_EQ(runCommand("ffprobe -v error -show_entries stream=channels,sample_rate,bit_rate -of csv=p=0 '" + path +
                         "' 2>&1"),
              "22050,1,64000\n");
}

}  // namespace
