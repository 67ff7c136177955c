// The converter's plans: which steps run for which formats, in what order, and
// what comes out.

#include "audiofile/AudioConverter.h"
#include "audiofile/ALSampleRateConverter.h"
#include "audiofile/AudioStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

AudioSampleFormat formatOf(float rate, int bits, int channels, int type = AudioStream::signedSamples,
                           int layout = AudioStream::interleaved, bool swapped = false) {
    return { rate, channels * ((bits + 7) / 8), bits, type, swapped, channels, layout };
}

template <class Out, class In>
std::vector<Out> run(AudioConverter& converter, const std::vector<In>& input, std::int64_t frames, bool& done,
                     bool last = false) {
    const AudioSampleFormat& target = converter.getTargetFormat();
    const std::int64_t room =
        srcOutputFrameCount(frames, converter.getSourceFormat().sampleRate, target.sampleRate, true);
    std::vector<Out> output(static_cast<std::size_t>(room * target.frameSize / static_cast<int>(sizeof(Out)) + 1));
    std::int64_t count = frames;
    done = converter.convert(output.data(), input.data(), count, last);
    output.resize(static_cast<std::size_t>(count * target.frameSize / static_cast<int>(sizeof(Out))));
    return output;
}

TEST(AudioConverter, IdenticalFormatsCopy) {
    AudioConverter converter;
    converter.setSourceFormat(formatOf(44100.0f, 16, 2));
    converter.setTargetFormat(formatOf(44100.0f, 16, 2));
    EXPECT_EQ(converter.plan(), 0u);
    bool done = false;
    const std::vector<std::int16_t> input { 1, 2, 3, 4 };
    EXPECT_EQ(run<std::int16_t>(converter, input, 2, done), input);
    EXPECT_TRUE(done);
}

TEST(AudioConverter, StereoSixteenBitsBecomeAMonoFloatMean) {
    AudioConverter converter;
    converter.setSourceFormat(formatOf(44100.0f, 16, 2));
    converter.setTargetFormat(formatOf(44100.0f, 32, 1, AudioStream::floatSamples));
    EXPECT_EQ(converter.plan(), AudioConverter::widthStep | AudioConverter::channelStep);
    bool done = false;
    const auto output = run<float>(converter, std::vector<std::int16_t> { 32767, 0, -32767, -16384 }, 2, done);
    ASSERT_TRUE(done);
    ASSERT_EQ(output.size(), 2u);
    EXPECT_FLOAT_EQ(output[0], 0.5f);
    EXPECT_NEAR(output[1], -0.75f, 1e-4f);
}

TEST(AudioConverter, EightBitTypesFlipTheTopBitAndEqualTypesCopy) {
    AudioConverter converter;
    converter.setSourceFormat(formatOf(8000.0f, 8, 1, AudioStream::unsignedSamples));
    converter.setTargetFormat(formatOf(8000.0f, 8, 1, AudioStream::signedSamples));
    bool done = false;
    EXPECT_EQ(run<std::uint8_t>(converter, std::vector<std::uint8_t> { 0x80, 0xFF, 0x00 }, 3, done),
              (std::vector<std::uint8_t> { 0x00, 0x7F, 0x80 }));
    converter.setTargetFormat(formatOf(8000.0f, 8, 1, AudioStream::unsignedSamples));
    EXPECT_EQ(converter.plan(), 0u);
}

TEST(AudioConverter, SwappedSourcesSwapFirstAndSwappedTargetsLast) {
    AudioConverter converter;
    converter.setSourceFormat(formatOf(44100.0f, 16, 1, AudioStream::signedSamples, AudioStream::interleaved, true));
    converter.setTargetFormat(formatOf(44100.0f, 24, 1, AudioStream::signedSamples, AudioStream::interleaved, true));
    const std::vector<std::uint8_t> bigEndian { 0x12, 0x34 };
    bool done = false;
    const auto output = run<std::uint8_t>(converter, bigEndian, 1, done);
    ASSERT_TRUE(done);
    EXPECT_EQ(output, (std::vector<std::uint8_t> { 0x12, 0x34, 0x00 }));
    EXPECT_EQ(bigEndian[0], 0x12);  // the caller's block is left as it was
}

TEST(AudioConverter, SplitBlocksInterleaveOnlyWhenChannelsMeet) {
    AudioConverter converter;
    converter.setSourceFormat(formatOf(44100.0f, 16, 2, AudioStream::signedSamples, AudioStream::split));
    converter.setTargetFormat(formatOf(44100.0f, 16, 1));
    bool done = false;
    EXPECT_EQ(run<std::int16_t>(converter, std::vector<std::int16_t> { 2, 4, 10, 20 }, 2, done),
              (std::vector<std::int16_t> { 6, 12 }));
    // The same layout on both sides with nothing between channels: sample by sample.
    converter.setTargetFormat(formatOf(44100.0f, 32, 2, AudioStream::floatSamples, AudioStream::split));
    EXPECT_EQ(converter.plan(), AudioConverter::widthStep);
    converter.setSourceFormat(formatOf(44100.0f, 24, 2, AudioStream::signedSamples, AudioStream::split));
    converter.setTargetFormat(formatOf(44100.0f, 24, 1));
    run<std::uint8_t>(converter, std::vector<std::uint8_t>(12), 2, done);
    EXPECT_FALSE(done);
}

TEST(AudioConverter, ThirtyTwoBitIntegersBecomeFloatsAtEqualWidth) {
    AudioConverter converter;
    converter.setSourceFormat(formatOf(44100.0f, 32, 1, AudioStream::signedSamples));
    converter.setTargetFormat(formatOf(44100.0f, 32, 1, AudioStream::floatSamples));
    bool done = false;
    const auto output = run<float>(converter, std::vector<std::int32_t> { INT32_MIN, 1 << 30 }, 2, done);
    ASSERT_TRUE(done);
    EXPECT_EQ(output, (std::vector<float> { -1.0f, 0.5f }));
}

TEST(AudioConverter, RaisingTheRateProducesWhatTheEstimateAllows) {
    AudioConverter converter(true);
    converter.setSourceFormat(formatOf(44100.0f, 16, 2));
    converter.setTargetFormat(formatOf(48000.0f, 32, 2, AudioStream::floatSamples));
    bool done = false;
    const auto output = run<float>(converter, std::vector<std::int16_t>(2000, 1000), 1000, done);
    ASSERT_TRUE(done);
    EXPECT_LE(static_cast<std::int64_t>(output.size() / 2), srcOutputFrameCount(1000, 44100.0, 48000.0, true));
    EXPECT_GT(output.size(), 1000u);
}

// Six channels of 16 or 8 bits resample through floats instead of yielding nothing.
TEST(AudioConverter, ManyChannelsOfNarrowSamplesResample) {
    for (int bits : { 8, 16 }) {
        AudioConverter converter;
        const int type = bits == 8 ? AudioStream::unsignedSamples : AudioStream::signedSamples;
        converter.setSourceFormat(formatOf(48000.0f, bits, 6, type));
        converter.setTargetFormat(formatOf(24000.0f, bits, 6, type));
        bool done = false;
        const auto output = run<std::uint8_t>(
            converter, std::vector<std::uint8_t>(static_cast<std::size_t>(6 * bits / 8 * 1000), 0x40), 1000, done);
        ASSERT_TRUE(done) << bits;
        EXPECT_GE(output.size() / static_cast<std::size_t>(6 * bits / 8), 499u) << bits;
        EXPECT_EQ(output[6], 0x40) << bits;
    }
}

TEST(AudioConverter, TwentyFourBitTargetsResampleBeforeTheWidthChanges) {
    AudioConverter converter;
    converter.setSourceFormat(formatOf(44100.0f, 16, 1));
    converter.setTargetFormat(formatOf(88200.0f, 24, 1));
    bool done = false;
    const auto output = run<std::uint8_t>(converter, std::vector<std::int16_t>(100, 0x1234), 100, done);
    ASSERT_TRUE(done);
    ASSERT_GE(output.size(), 3u * 150);
    EXPECT_EQ(output[3 * 100 + 1], 0x34);
    EXPECT_EQ(output[3 * 100 + 2], 0x12);
}

}  // namespace
