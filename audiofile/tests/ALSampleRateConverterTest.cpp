// The rate converter: the linear sequences, ratio limits, buffer estimates, the
// sinc filter's clamping, tail and block splitting.

#include "audiofile/ALSampleRateConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

std::vector<float> convert(ALSampleRateConverter& converter, const std::vector<float>& input, bool last = false) {
    std::vector<float> output(static_cast<std::size_t>(
        srcOutputFrameCount(static_cast<std::int64_t>(input.size()) / converter.getChannelCount(),
                            converter.getInRate(), converter.getOutRate(), converter.getQuality() != 0) *
            converter.getChannelCount() +
        1));
    const std::int64_t produced = converter.processFloat(
        input.data(), output.data(), static_cast<std::int64_t>(input.size()) / converter.getChannelCount(),
        converter.getChannelCount(), last);
    output.resize(static_cast<std::size_t>(produced * converter.getChannelCount()));
    return output;
}

TEST(ALSampleRateConverter, RaisingTheRateLinearlyLagsByOneSample) {
    ALSampleRateConverter converter(1, 44100.0, 48000.0, ALSampleRateConverter::linearQuality);
    const auto output = convert(converter, std::vector<float>(100, 1.0f));
    ASSERT_GT(output.size(), 3u);
    EXPECT_EQ(output[0], 0.0f);
    EXPECT_FLOAT_EQ(output[1], 0.91875f);
    for (std::size_t i = 2; i < output.size(); ++i) EXPECT_FLOAT_EQ(output[i], 1.0f) << i;
}

TEST(ALSampleRateConverter, HalvingTheRateTakesEverySecondSampleAcrossBlocks) {
    ALSampleRateConverter converter(1, 48000.0, 24000.0, ALSampleRateConverter::linearQuality);
    EXPECT_EQ(convert(converter, { 0, 1, 2, 3, 4 }), (std::vector<float> { 0, 2 }));
    EXPECT_EQ(convert(converter, { 5, 6, 7, 8, 9 }), (std::vector<float> { 4, 6, 8 }));
    EXPECT_EQ(convert(converter, { 10 }), (std::vector<float> {}));
    EXPECT_EQ(convert(converter, { 11, 12 }), (std::vector<float> { 10 }));
}

TEST(ALSampleRateConverter, ARatioOfOneReproducesTheInput) {
    ALSampleRateConverter converter(2, 44100.0, 44100.0, ALSampleRateConverter::linearQuality);
    std::vector<float> output = convert(converter, { 1, -1, 2, -2, 3, -3 });
    const auto more = convert(converter, { 4, -4, 5, -5 });
    output.insert(output.end(), more.begin(), more.end());
    EXPECT_EQ(output, (std::vector<float> { 1, -1, 2, -2, 3, -3, 4, -4 }));
}

TEST(ALSampleRateConverter, RatiosOutsideAHundredfoldAreUnusable) {
    struct Case {
        double in;
        double out;
        bool usable;
    };
    for (const Case& c : { Case { 441.0, 44100.0, true }, Case { 4410000.0, 44100.0, true },
                           Case { 99.0, 10000.0, false }, Case { 101.0, 1.0, false }, Case { 0.0, 48000.0, false } }) {
        ALSampleRateConverter converter(1, c.in, c.out, ALSampleRateConverter::linearQuality);
        EXPECT_EQ(converter.getRatio() != 0.0, c.usable) << c.in << " " << c.out;
        const auto output = convert(converter, std::vector<float>(1000, 0.5f));
        EXPECT_EQ(!output.empty(), c.usable) << c.in << " " << c.out;
    }
}

TEST(ALSampleRateConverter, FrameEstimates) {
    EXPECT_EQ(srcOutputFrameCount(1000, 44100.0, 48000.0, true), 1125);
    EXPECT_EQ(srcOutputFrameCount(1000, 44100.0, 48000.0, false), 1099);
    EXPECT_EQ(srcInputFrameCount(1000, 48000.0, 44100.0), 1088);
}

// Falling by 88 times, a block of two frames yields an output where the (n + 10)
// allowance rounds to none.
TEST(ALSampleRateConverter, TheEstimateHoldsWhatAStrongDownsamplingYields) {
    ALSampleRateConverter converter(1, 4243487.0, 48000.0, ALSampleRateConverter::linearQuality);
    const std::uint8_t input[2] = { 1, 2 };
    const std::int64_t room = srcOutputFrameCount(2, 4243487.0, 48000.0, false);
    std::vector<std::uint8_t> output(static_cast<std::size_t>(room));
    EXPECT_LE(converter.process8(input, output.data(), 2, 1), room);
    EXPECT_GE(room, 1);
}

TEST(ALSampleRateConverter, EightAndSixteenBitsTakeOneOrTwoChannels) {
    ALSampleRateConverter three(3, 44100.0, 48000.0, ALSampleRateConverter::linearQuality);
    const std::uint8_t bytes[30] = {};
    std::uint8_t out[64];
    EXPECT_EQ(three.process8(bytes, out, 10, 3), 0);
    const std::int16_t words[30] = {};
    std::int16_t wordsOut[64];
    EXPECT_EQ(three.process16(words, wordsOut, 10, 3, false), 0);
    ALSampleRateConverter stereo(2, 44100.0, 48000.0, ALSampleRateConverter::linearQuality);
    EXPECT_GT(stereo.process8(bytes, out, 10, 2), 0);
}

TEST(ALSampleRateConverter, SincSixteenBitsClampTheOvershootOfASquare) {
    ALSampleRateConverter converter(1, 44100.0, 48000.0, ALSampleRateConverter::sincQuality);
    std::vector<std::int16_t> square(4096);
    for (std::size_t i = 0; i < square.size(); ++i) square[i] = (i / 50) % 2 ? -32768 : 32767;
    std::vector<std::int16_t> output(static_cast<std::size_t>(srcOutputFrameCount(4096, 44100.0, 48000.0, true)));
    const std::int64_t produced = converter.process16(square.data(), output.data(), 4096, 1, true);
    ASSERT_GT(produced, 4000);
    int atTop = 0;
    for (std::int64_t i = 0; i < produced; ++i) atTop += output[static_cast<std::size_t>(i)] == 32767;
    EXPECT_GT(atTop, 100);
}

TEST(ALSampleRateConverter, ASincStreamEndsAtItsExpectedLength) {
    for (double outRate : { 48000.0, 22050.0, 96000.0 }) {
        ALSampleRateConverter converter(2, 44100.0, outRate, ALSampleRateConverter::sincQuality);
        std::int64_t total = 0;
        std::int64_t totalIn = 0;
        for (int block = 0; block < 5; ++block) {
            const std::int64_t frames = 997 + block * 13;
            totalIn += frames;
            total += static_cast<std::int64_t>(
                convert(converter, std::vector<float>(static_cast<std::size_t>(frames * 2), 0.25f), block == 4).size() /
                2);
        }
        EXPECT_EQ(total, static_cast<std::int64_t>(outRate / 44100.0 * static_cast<double>(totalIn))) << outRate;
    }
}

TEST(ALSampleRateConverter, SincKeepsAConstantAndSplitsLongBlocks) {
    ALSampleRateConverter converter(1, 48000.0, 44100.0, ALSampleRateConverter::sincQuality);
    const std::int64_t frames = 3 * ALSampleRateConverter::sincBlockFrames + 123;
    const auto output = convert(converter, std::vector<float>(static_cast<std::size_t>(frames), 0.5f), true);
    EXPECT_EQ(static_cast<std::int64_t>(output.size()), static_cast<std::int64_t>(44100.0 / 48000.0 * frames));
    for (std::size_t i = 0; i < output.size(); i += 997) EXPECT_NEAR(output[i], 0.5f, 1e-4f) << i;
}

TEST(ALSampleRateConverter, SincBlocksJoinSeamlessly) {
    // One block or many small ones: the same output.
    std::vector<float> sine(5000);
    for (std::size_t i = 0; i < sine.size(); ++i) sine[i] = static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
    ALSampleRateConverter whole(1, 44100.0, 48000.0, ALSampleRateConverter::sincQuality);
    const auto once = convert(whole, sine, true);
    ALSampleRateConverter pieces(1, 44100.0, 48000.0, ALSampleRateConverter::sincQuality);
    std::vector<float> joined;
    for (std::size_t at = 0; at < sine.size(); at += 7) {
        const std::vector<float> block(sine.begin() + static_cast<std::ptrdiff_t>(at),
                                       sine.begin() + static_cast<std::ptrdiff_t>(std::min(at + 7, sine.size())));
        const auto part = convert(pieces, block, at + 7 >= sine.size());
        joined.insert(joined.end(), part.begin(), part.end());
    }
    ASSERT_EQ(joined.size(), once.size());
    for (std::size_t i = 0; i < once.size(); ++i) ASSERT_NEAR(joined[i], once[i], 1e-5f) << i;
}

TEST(ALSampleRateConverter, BesselSeries) {
    EXPECT_DOUBLE_EQ(ALSampleRateConverter::besselI0(0.0), 1.0);
    EXPECT_NEAR(ALSampleRateConverter::besselI0(1.0), 1.2660658777520082, 1e-12);
    EXPECT_NEAR(ALSampleRateConverter::besselI0(8.96), 1053.1251224911707, 1e-9);
}

}  // namespace
