// The program's conversion kernels: the values the table gives at full scale,
// float faults, narrowing, channel mixes, byte order and layout.

#include "audiofile/AudioSampleKernels.h"
#include "audiofile/AudioStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using AudioSampleKernels::Kind;

// One sample of a kind, read as a number.
double sampleValue(Kind kind, const std::uint8_t* p) {
    switch (kind) {
    case Kind::u8: return p[0];
    case Kind::s8: return static_cast<std::int8_t>(p[0]);
    case Kind::s16: {
        std::int16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    case Kind::s24: return static_cast<std::int32_t>(p[0] << 8 | p[1] << 16 | p[2] << 24) >> 8;
    case Kind::s32: {
        std::int32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    case Kind::f32: {
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
    return 0;
}

double fromFloat(Kind to, float value) {
    std::uint8_t out[4] = {};
    EXPECT_TRUE(AudioSampleKernels::convertSamples(Kind::f32, &value, to, out, 1));
    return sampleValue(to, out);
}

TEST(AudioSampleKernels, FullScaleFloatsMeetTheIntegerLimits) {
    struct Case {
        Kind kind;
        double plusOne;
        double minusOne;
    };
    for (const Case& c : { Case { Kind::u8, 255, 0 }, Case { Kind::s8, 127, -128 }, Case { Kind::s16, 32767, -32767 },
                           Case { Kind::s24, 8388607, -8388607 }, Case { Kind::s32, 2147483647, -2147483648.0 } }) {
        EXPECT_EQ(fromFloat(c.kind, 1.0f), c.plusOne) << static_cast<int>(c.kind);
        EXPECT_EQ(fromFloat(c.kind, -1.0f), c.minusOne) << static_cast<int>(c.kind);
    }
    EXPECT_EQ(fromFloat(Kind::s16, -1.5f), -32768);
    EXPECT_EQ(fromFloat(Kind::s24, -1.5f), -8388608);
    EXPECT_EQ(fromFloat(Kind::s16, 2.0f), 32767);
}

TEST(AudioSampleKernels, NonFiniteFloatsBecomeSilence) {
    for (float fault : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity() }) {
        EXPECT_EQ(fromFloat(Kind::u8, fault), 128);
        EXPECT_EQ(fromFloat(Kind::s8, fault), 0);
        EXPECT_EQ(fromFloat(Kind::s16, fault), 0);
        EXPECT_EQ(fromFloat(Kind::s24, fault), 0);
        EXPECT_EQ(fromFloat(Kind::s32, fault), 0);
    }
}

TEST(AudioSampleKernels, IntegersBecomeFloatsByTheirOwnScale) {
    const std::int16_t s16[2] = { 32767, -32767 };
    float out[2];
    ASSERT_TRUE(AudioSampleKernels::convertSamples(Kind::s16, s16, Kind::f32, out, 2));
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], -1.0f);
    const std::uint8_t s24[3] = { 0xFF, 0xFF, 0x7F };  // 8388607
    ASSERT_TRUE(AudioSampleKernels::convertSamples(Kind::s24, s24, Kind::f32, out, 1));
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    const std::uint8_t u8[2] = { 0, 128 };
    ASSERT_TRUE(AudioSampleKernels::convertSamples(Kind::u8, u8, Kind::f32, out, 2));
    EXPECT_EQ(out[0], -1.0f);
    EXPECT_EQ(out[1], 0.0f);
    const std::int32_t s32 = INT32_MIN;
    ASSERT_TRUE(AudioSampleKernels::convertSamples(Kind::s32, &s32, Kind::f32, out, 1));
    EXPECT_EQ(out[0], -1.0f);
}

TEST(AudioSampleKernels, SixteenBitsSurviveTheRoundTripThroughFloat) {
    std::vector<std::int16_t> all;
    for (int v = -32767; v <= 32767; ++v) all.push_back(static_cast<std::int16_t>(v));
    std::vector<float> floats(all.size());
    std::vector<std::int16_t> back(all.size());
    const auto n = static_cast<std::int64_t>(all.size());
    ASSERT_TRUE(AudioSampleKernels::convertSamples(Kind::s16, all.data(), Kind::f32, floats.data(), n));
    ASSERT_TRUE(AudioSampleKernels::convertSamples(Kind::f32, floats.data(), Kind::s16, back.data(), n));
    EXPECT_EQ(back, all);
}

TEST(AudioSampleKernels, NarrowingKeepsTheUpperBytesAndWideningAddsZeros) {
    const std::int16_t s16 = 0x1234;
    std::uint8_t out[4] = {};
    ASSERT_TRUE(AudioSampleKernels::convertSamples(Kind::s16, &s16, Kind::s8, out, 1));
    EXPECT_EQ(out[0], 0x12);
    ASSERT_TRUE(AudioSampleKernels::convertSamples(Kind::s16, &s16, Kind::u8, out, 1));
    EXPECT_EQ(out[0], 0x92);
    ASSERT_TRUE(AudioSampleKernels::convertSamples(Kind::s16, &s16, Kind::s24, out, 1));
    EXPECT_EQ(out[0], 0x00);
    EXPECT_EQ(out[1], 0x34);
    EXPECT_EQ(out[2], 0x12);
    const std::uint8_t s24[3] = { 0x56, 0x34, 0x12 };
    ASSERT_TRUE(AudioSampleKernels::convertSamples(Kind::s24, s24, Kind::s16, out, 1));
    EXPECT_EQ(sampleValue(Kind::s16, out), 0x1234);
    const std::int32_t s32 = 0x12345678;
    ASSERT_TRUE(AudioSampleKernels::convertSamples(Kind::s32, &s32, Kind::s24, out, 1));
    EXPECT_EQ(sampleValue(Kind::s24, out), 0x123456);
    const std::uint8_t u8 = 0x81;
    ASSERT_TRUE(AudioSampleKernels::convertSamples(Kind::u8, &u8, Kind::s8, out, 1));
    EXPECT_EQ(out[0], 0x01);
    ASSERT_TRUE(AudioSampleKernels::convertSamples(Kind::u8, &u8, Kind::s16, out, 1));
    EXPECT_EQ(sampleValue(Kind::s16, out), 256);
    // Integers reach 32 bits only as floats.
    EXPECT_FALSE(AudioSampleKernels::convertSamples(Kind::s16, &s16, Kind::s32, out, 1));
    EXPECT_FALSE(AudioSampleKernels::convertSamples(Kind::s24, s24, Kind::s32, out, 1));
}

TEST(AudioSampleKernels, ChannelsRepeatDropOrAverage) {
    auto mix = [](std::vector<std::int16_t> in, int from, int to) {
        std::vector<std::int16_t> out(in.size() / from * to);
        EXPECT_TRUE(AudioSampleKernels::convertChannels(in.data(), from, out.data(), to, 16, AudioStream::signedSamples,
                                                        static_cast<std::int64_t>(in.size() / from)));
        return out;
    };
    EXPECT_EQ(mix({ 1, 2 }, 1, 2), (std::vector<std::int16_t> { 1, 1, 2, 2 }));
    EXPECT_EQ(mix({ 1, 2 }, 2, 4), (std::vector<std::int16_t> { 1, 1, 2, 2 }));
    EXPECT_EQ(mix({ 1, 2 }, 2, 3), (std::vector<std::int16_t> { 1, 2, 2 }));
    EXPECT_EQ(mix({ 1, 2, 3 }, 3, 2), (std::vector<std::int16_t> { 1, 2 }));
    EXPECT_EQ(mix({ 10, 21, -5, -8 }, 4, 2), (std::vector<std::int16_t> { 15, -6 }));
    EXPECT_EQ(mix({ 10, 21, -5, -8, 7, 7 }, 6, 1), (std::vector<std::int16_t> { 5 }));
}

TEST(AudioSampleKernels, EightBitMeansFollowTheSampleType) {
    const std::uint8_t unsignedPair[2] = { 128, 131 };
    std::uint8_t out = 0;
    ASSERT_TRUE(AudioSampleKernels::convertChannels(unsignedPair, 2, &out, 1, 8, AudioStream::unsignedSamples, 1));
    EXPECT_EQ(out, 129);
    const std::int8_t signedPair[2] = { -1, 1 };
    ASSERT_TRUE(AudioSampleKernels::convertChannels(signedPair, 2, &out, 1, 8, AudioStream::signedSamples, 1));
    EXPECT_EQ(static_cast<std::int8_t>(out), 0);
}

TEST(AudioSampleKernels, TwentyFourBitsChangeOnlyByWholeMultiples) {
    const std::uint8_t stereo[6] = { 0, 0, 0x40, 0, 0, 0x20 };  // 0.5 and 0.25 of full scale
    std::uint8_t out[9] = {};
    EXPECT_FALSE(AudioSampleKernels::convertChannels(stereo, 2, out, 3, 24, AudioStream::signedSamples, 1));
    ASSERT_TRUE(AudioSampleKernels::convertChannels(stereo, 2, out, 1, 24, AudioStream::signedSamples, 1));
    EXPECT_NEAR(sampleValue(Kind::s24, out), 0x300000, 1);
    ASSERT_TRUE(AudioSampleKernels::convertChannels(stereo, 1, out, 2, 24, AudioStream::signedSamples, 1));
    EXPECT_EQ(std::memcmp(out, out + 3, 3), 0);
    EXPECT_FALSE(AudioSampleKernels::convertChannels(stereo, 1, out, 2, 12, AudioStream::signedSamples, 1));
}

TEST(AudioSampleKernels, ByteSwappingReversesEachSample) {
    std::uint8_t data[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 };
    ASSERT_TRUE(AudioSampleKernels::swapBytes(data, 16, 2));
    EXPECT_EQ(std::vector<int>(data, data + 4), (std::vector<int> { 2, 1, 4, 3 }));
    std::uint8_t three[] = { 1, 2, 3, 4, 5, 6 };
    ASSERT_TRUE(AudioSampleKernels::swapBytes(three, 24, 2));
    EXPECT_EQ(std::vector<int>(three, three + 6), (std::vector<int> { 3, 2, 1, 6, 5, 4 }));
    std::uint8_t four[] = { 1, 2, 3, 4 };
    ASSERT_TRUE(AudioSampleKernels::swapBytes(four, 32, 1));
    EXPECT_EQ(std::vector<int>(four, four + 4), (std::vector<int> { 4, 3, 2, 1 }));
    EXPECT_FALSE(AudioSampleKernels::swapBytes(four, 12, 1));
}

TEST(AudioSampleKernels, SplitBlocksInterleaveAndBack) {
    const std::int16_t split[6] = { 1, 2, 3, 10, 20, 30 };  // three frames, two channels
    std::int16_t frames[6];
    ASSERT_TRUE(AudioSampleKernels::interleave(split, frames, 16, 2, 3));
    EXPECT_EQ(std::vector<int>(frames, frames + 6), (std::vector<int> { 1, 10, 2, 20, 3, 30 }));
    std::int16_t back[6];
    ASSERT_TRUE(AudioSampleKernels::splitChannels(frames, back, 16, 2, 3));
    EXPECT_EQ(std::memcmp(back, split, sizeof split), 0);
    EXPECT_FALSE(AudioSampleKernels::interleave(split, frames, 24, 2, 1));
}

// The rounding the integer kernels have always had, one sample at a time: lrintf of the
// scaled float kept within twice full scale, the limits chosen after it.
std::int64_t referenceFromFloat(Kind to, float value) {
    const float f = std::isfinite(value) ? value : 0.0f;
    const auto rounded = [f](float scale) {
        return static_cast<std::int64_t>(std::lrintf(std::clamp(f, -2.0f, 2.0f) * scale));
    };
    switch (to) {
    case Kind::s16: return f >= 1.0f ? 32767 : f < -1.0f ? -32768 : rounded(32767.0f);
    case Kind::s24: return f >= 1.0f ? 8388607 : f < -1.0f ? -8388608 : rounded(2147483392.0f) >> 8;
    default: return std::clamp<std::int64_t>(rounded(2147483648.0f), INT32_MIN, INT32_MAX);
    }
}

// Floats where rounding and the limits could go wrong: halves between integers at each
// scale, the edges of full scale, of exact float integers (2^23) and of float faults,
// then random samples and random bit patterns.
std::vector<float> roundingProbes() {
    std::vector<float> probes { 0.0f,
                                -0.0f,
                                1.0f,
                                -1.0f,
                                2.0f,
                                -2.0f,
                                3.0f,
                                -1e30f,
                                std::numeric_limits<float>::max(),
                                std::numeric_limits<float>::lowest(),
                                std::numeric_limits<float>::denorm_min(),
                                -std::numeric_limits<float>::denorm_min(),
                                std::numeric_limits<float>::min(),
                                std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity() };
    for (float edge : { 1.0f, -1.0f, 0.5f, -0.5f, 2.0f, -2.0f })
        for (int steps = 1; steps <= 3; ++steps) {
            float up = edge;
            float down = edge;
            for (int s = 0; s < steps; ++s) {
                up = std::nextafter(up, 10.0f);
                down = std::nextafter(down, -10.0f);
            }
            probes.push_back(up);
            probes.push_back(down);
        }
    for (float scale : { 32767.0f, 2147483392.0f, 2147483648.0f })
        for (float k : { 0.0f, 1.0f, 2.0f, 3.0f, 100.0f, 101.0f, 32766.0f, 4194303.0f, 8388606.0f, 8388607.0f }) {
            for (float half : { k + 0.5f, -(k + 0.5f), k, -k }) {
                probes.push_back(half / scale);
                probes.push_back(std::nextafter(half / scale, 10.0f));
                probes.push_back(std::nextafter(half / scale, -10.0f));
            }
        }
    std::uint32_t seed = 2024;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    for (int i = 0; i < 20000; ++i) probes.push_back(static_cast<float>(next() >> 8) / 5592405.0f - 1.5f);
    for (int i = 0; i < 20000; ++i) {
        const std::uint32_t bits = next();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        probes.push_back(value);
    }
    return probes;
}

TEST(AudioSampleKernels, FloatsRoundToIntegersAsTheyAlwaysHave) {
    const std::vector<float> probes = roundingProbes();
    for (Kind to : { Kind::s16, Kind::s24, Kind::s32 }) {
        SCOPED_TRACE(static_cast<int>(to));
        const int width = AudioSampleKernels::bytesOf(to);
        // Whole blocks and a tail: every probe at every position of the vector loop.
        for (std::size_t shift = 0; shift < 8; ++shift) {
            const std::vector<float> samples(probes.begin() + static_cast<std::ptrdiff_t>(shift), probes.end());
            std::vector<std::uint8_t> out(samples.size() * width);
            ASSERT_TRUE(AudioSampleKernels::convertSamples(Kind::f32, samples.data(), to, out.data(),
                                                           static_cast<std::int64_t>(samples.size())));
            for (std::size_t i = 0; i < samples.size(); ++i)
                ASSERT_EQ(sampleValue(to, out.data() + i * width), referenceFromFloat(to, samples[i]))
                    << "float " << samples[i] << " (bits " << std::hex << std::bit_cast<std::uint32_t>(samples[i])
                    << ")";
        }
    }
}

}  // namespace

// Long runs are converted four samples to a store: every count, and every sample of the
// run, must come out as the one-sample conversion gives it, with no byte past the end (a
// group's stores reach two bytes past its own).
TEST(AudioSampleKernels, ALongRunOfFloatsTo24BitsEqualsOneSampleAtATime) {
    for (const int count : { 1, 3, 4, 5, 7, 8, 255, 256, 257, 1000, 1027 }) {
        std::vector<float> floats(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) floats[i] = std::sin(0.37f * static_cast<float>(i)) * 1.2f;
        std::vector<std::uint8_t> run(static_cast<std::size_t>(count) * 3 + 2, 0xA5);
        ASSERT_TRUE(AudioSampleKernels::convertSamples(Kind::f32, floats.data(), Kind::s24, run.data(), count));
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(sampleValue(Kind::s24, run.data() + 3 * i), fromFloat(Kind::s24, floats[i]))
                << "sample " << i << " of " << count;
        EXPECT_EQ(run[run.size() - 2], 0xA5) << count;
        EXPECT_EQ(run.back(), 0xA5) << count;
    }
}
