#include "zspdll/SampleKernels.h"
#include "zspdll/Resampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace zsp::test {

namespace {

struct StoredFormatCase {
    int bits;
    int sampleType;
    bool bigEndian;
    std::vector<unsigned char> stored;  // two samples
    float first;
    float second;
};

}  // namespace

TEST(SampleKernels, DecodesAndEncodesEveryStoredFormat) {
    const StoredFormatCase cases[] = {
        { 8, 1, false, { 0x40, 0xc0 }, 0.5f, -0.5f },
        { 8, 0, false, { 0xc0, 0x40 }, 0.5f, -0.5f },
        { 16, 1, false, { 0x00, 0x40, 0x00, 0xc0 }, 0.5f, -0.5f },
        { 16, 1, true, { 0x40, 0x00, 0xc0, 0x00 }, 0.5f, -0.5f },
        { 24, 1, false, { 0x00, 0x00, 0x40, 0x00, 0x00, 0xc0 }, 0.5f, -0.5f },
        { 24, 1, true, { 0x40, 0x00, 0x00, 0xc0, 0x00, 0x00 }, 0.5f, -0.5f },
        { 32, 1, true, { 0x40, 0, 0, 0, 0xc0, 0, 0, 0 }, 0.5f, -0.5f },
        { 32, 2, false, { 0, 0, 0, 0x3f, 0, 0, 0, 0xbf }, 0.5f, -0.5f },
        { 32, 2, true, { 0x3f, 0, 0, 0, 0xbf, 0, 0, 0 }, 0.5f, -0.5f },
    };
    for (const StoredFormatCase& c : cases) {
        SampleKernels::StoredFormat format { c.bits, c.sampleType, c.bigEndian };
        ASSERT_TRUE(format.valid());
        float decoded[2];
        SampleKernels::decode(c.stored.data(), format, 2, 0, 1, 2.0f, decoded);
        SampleKernels::decode(c.stored.data(), format, 2, 1, 1, 1.0f, decoded + 1);
        EXPECT_EQ(decoded[0], 2.0f * c.first) << c.bits << " bits";
        EXPECT_EQ(decoded[1], c.second) << c.bits << " bits";
        std::vector<unsigned char> encoded(c.stored.size());
        const float samples[2] = { c.first, c.second };
        SampleKernels::encode(samples, 2, format, encoded.data());
        EXPECT_EQ(encoded, c.stored) << c.bits << " bits";
    }
}

TEST(SampleKernels, IntegerEncodingClipsAtFullScale) {
    SampleKernels::StoredFormat format { 16, 1, false };
    const float samples[3] = { 1.0f, -1.5f, 0.99999f };
    unsigned char stored[6];
    SampleKernels::encode(samples, 3, format, stored);
    EXPECT_EQ(stored[0] | stored[1] << 8, 0x7fff);
    EXPECT_EQ(stored[2] | stored[3] << 8, 0x8000);
    EXPECT_EQ(stored[4] | stored[5] << 8, 0x7fff);
}

TEST(SampleKernels, PeakAndMixing) {
    std::vector<float> a { 0.25f, -0.75f, 0.5f };
    const std::vector<float> b { 1.0f, 1.0f, 1.0f };
    EXPECT_EQ(SampleKernels::peak(a.data(), 3), 0.75f);
    SampleKernels::mixWithGain(a.data(), b.data(), 0.5f, 3);
    EXPECT_EQ(a, (std::vector<float> { 0.75f, -0.25f, 1.0f }));
}

// Any set bit in any place of a block, a vector's lanes and the tail after them alike,
// makes it other than +0.0; peak passes over -0.0 and NaN, the bits do not.
TEST(SampleKernels, ZeroBitsFindsAnySampleOtherThanPlusZero) {
    for (const int frames : { 0, 1, 3, 4, 7, 64, 67 }) {
        std::vector<float> samples(static_cast<std::size_t>(frames), 0.0f);
        EXPECT_TRUE(SampleKernels::zeroBits(samples.data(), frames)) << frames;
        for (int at = 0; at < frames; ++at)
            for (const float odd : { -0.0f, std::nanf(""), 1e-45f, -1.0f }) {
                samples[static_cast<std::size_t>(at)] = odd;
                EXPECT_FALSE(SampleKernels::zeroBits(samples.data(), frames)) << frames << " at " << at << " " << odd;
                samples[static_cast<std::size_t>(at)] = 0.0f;
            }
    }
}

namespace {

using SampleKernels::Path;

std::vector<Path> availablePaths() {
    std::vector<Path> paths;
    for (Path path : { Path::Baseline, Path::Avx2Fma, Path::Avx512 })
        if (SampleKernels::available(path)) paths.push_back(path);
    return paths;
}

const char* pathName(Path path) {
    switch (path) {
    case Path::Baseline: return "baseline";
    case Path::Avx2Fma: return "AVX2 and FMA";
    case Path::Avx512: return "AVX-512";
    }
    return "?";
}

// Runs the kernels on path for the scope's life.
class OnPath {
public:
    explicit OnPath(Path path) : trace(__FILE__, __LINE__, pathName(path)) { SampleKernels::choosePath(path); }
    ~OnPath() { SampleKernels::choosePath(previous); }

private:
    Path previous { SampleKernels::activePath() };
    testing::ScopedTrace trace;
};

std::uint32_t nextRandom(std::uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed;
}

// Frames that leave a tail after every vector width, channels that make a stride.
constexpr int decodeFrames = 37;
constexpr int decodeChannels = 3;

struct Layout {
    int bits;
    int sampleType;
    bool bigEndian;
};

// Stored bytes of random samples, and what each sample is worth as the engine has always
// decoded it: the integer over 2^(bits - 1), then times the gain.
void makeStored(const Layout& layout, std::vector<unsigned char>& stored, std::vector<double>& values) {
    const int bytes = layout.bits / 8;
    std::uint32_t seed = 99u + layout.bits + layout.bigEndian;
    stored.assign(static_cast<std::size_t>(decodeFrames) * decodeChannels * bytes, 0);
    values.clear();
    for (int s = 0; s < decodeFrames * decodeChannels; ++s) {
        std::uint32_t word = nextRandom(seed);
        double value;
        if (layout.sampleType == 2) {
            const float sample = static_cast<float>(static_cast<std::int32_t>(word)) / 3e9f;
            std::memcpy(&word, &sample, sizeof word);
            value = sample;
        } else {
            word >>= 32 - layout.bits;
            const int shift = 32 - layout.bits;
            const std::int32_t integer = static_cast<std::int32_t>(word << shift) >> shift;
            value = static_cast<float>(integer / std::ldexp(1.0, layout.bits - 1));
        }
        for (int b = 0; b < bytes; ++b)
            stored[s * bytes + (layout.bigEndian ? bytes - 1 - b : b)] = static_cast<unsigned char>(word >> (8 * b));
        values.push_back(value);
    }
}

}  // namespace

TEST(SampleKernels, DecodesEveryIntegerAndFloatLayoutInBothByteOrdersOnEveryPath) {
    const Layout layouts[] = { { 16, 1, false }, { 16, 1, true }, { 24, 1, false }, { 24, 1, true },
                               { 32, 1, false }, { 32, 1, true }, { 32, 2, false }, { 32, 2, true } };
    const float gain = 0.7f;
    for (Path path : availablePaths()) {
        OnPath on(path);
        for (const Layout& layout : layouts) {
            std::vector<unsigned char> stored;
            std::vector<double> values;
            makeStored(layout, stored, values);
            const SampleKernels::StoredFormat format { layout.bits, layout.sampleType, layout.bigEndian };
            const std::string name = std::to_string(layout.bits) + (layout.sampleType == 2 ? " float" : " int") +
                                     (layout.bigEndian ? " big-endian" : " little-endian");
            for (int channels : { 1, decodeChannels }) {
                for (int channel = 0; channel < channels; ++channel) {
                    std::vector<float> decoded(decodeFrames, -9.0f);
                    SampleKernels::decode(stored.data(), format, channels, channel, decodeFrames, gain, decoded.data());
                    for (int i = 0; i < decodeFrames; ++i)
                        ASSERT_EQ(decoded[i], static_cast<float>(values[i * channels + channel]) * gain)
                            << name << ", " << channels << " channels, channel " << channel << ", frame " << i;
                }
            }
        }
    }
}

TEST(SampleKernels, FusedMixAddsIntoEachTargetInTurnAndAnswersThePeak) {
    constexpr int frames = 77;
    std::vector<float> src(frames);
    std::uint32_t seed = 5;
    for (float& sample : src) sample = static_cast<float>(static_cast<std::int32_t>(nextRandom(seed))) / 4e9f;
    src[50] = -0.875f;
    for (Path path : availablePaths()) {
        OnPath on(path);
        std::vector<float> a(frames, 0.25f);
        std::vector<float> b(frames + 5, -0.5f);
        std::vector<float> expectedA = a;
        std::vector<float> expectedB = b;
        // Two targets share a buffer: the second adds onto what the first left.
        const SampleKernels::MixTarget targets[] = { { a.data(), 0.5f }, { b.data() + 5, 1.5f }, { a.data(), -2.0f } };
        for (int i = 0; i < frames; ++i) {
            expectedA[i] += src[i] * 0.5f;
            expectedB[i + 5] += src[i] * 1.5f;
            expectedA[i] += src[i] * -2.0f;
        }
        EXPECT_EQ(SampleKernels::mixToTargets(src.data(), frames, targets, 3), 0.875f);
        // The baseline rounds product and sum apart as the loops above do; a fused
        // multiply-add rounds once, which may differ by a unit in the last place.
        const float rounding = path == Path::Baseline ? 0.0f : 2.5e-7f;
        for (int i = 0; i < frames; ++i) {
            EXPECT_NEAR(a[i], expectedA[i], rounding) << "frame " << i;
            EXPECT_NEAR(b[i + 5], expectedB[i + 5], rounding) << "frame " << i;
        }
        for (int i = 0; i < 5; ++i) EXPECT_EQ(b[i], -0.5f) << "before the target";
        EXPECT_EQ(SampleKernels::peak(src.data(), frames), 0.875f);
    }
}

// The lanes filter each channel exactly as one biquad cascade of its own would, whatever
// lane it sits in and however the range falls on the vectors; lanes without a filter
// pass their samples unchanged.
TEST(SampleKernels, BiquadLanesFilterEachChannelAsItsOwnCascade) {
    constexpr int frames = 29;
    constexpr int bands = SampleKernels::BiquadLanes::bands;
    constexpr int width = SampleKernels::BiquadLanes::width;
    const float coefficient[5][3] = { { 0.98f, 1.02f, 0.5f },
                                      { -1.9f, -1.7f, 0.1f },
                                      { 0.91f, 0.75f, 0.2f },
                                      { -1.88f, -1.6f, -0.3f },
                                      { 0.9f, 0.7f, 0.05f } };
    for (Path path : availablePaths()) {
        OnPath on(path);
        std::vector<std::vector<float>> channels(width, std::vector<float>(frames));
        std::uint32_t seed = 11;
        for (auto& channel : channels)
            for (float& sample : channel)
                sample = static_cast<float>(static_cast<std::int32_t>(nextRandom(seed))) / 4e9f;
        const auto original = channels;
        SampleKernels::BiquadLanes lanes;
        for (int lane = 0; lane < width; ++lane) {
            lanes.channel[lane] = channels[lane].data();
            for (int b = 0; b < bands; ++b) {
                // Lane 3 passes its samples; the others take a set of coefficients by band and lane.
                const int set = (lane + b) % 3;
                const bool on = lane != 3;
                lanes.b0[b][lane] = on ? coefficient[0][set] : 1.0f;
                lanes.b1[b][lane] = on ? coefficient[1][set] : 0.0f;
                lanes.b2[b][lane] = on ? coefficient[2][set] : 0.0f;
                lanes.a1[b][lane] = on ? coefficient[3][set] : 0.0f;
                lanes.a2[b][lane] = on ? coefficient[4][set] : 0.0f;
            }
        }
        SampleKernels::runBiquadLanes(lanes, 0, 3);
        SampleKernels::runBiquadLanes(lanes, 3, frames);
        for (int lane = 0; lane < width; ++lane) {
            std::vector<float> expected = original[lane];
            for (int b = 0; b < bands; ++b) {
                float s1 = 0.0f;
                float s2 = 0.0f;
                for (float& x : expected) {
                    const float y = lanes.b0[b][lane] * x + s1;
                    s1 = lanes.b1[b][lane] * x - lanes.a1[b][lane] * y + s2;
                    s2 = lanes.b2[b][lane] * x - lanes.a2[b][lane] * y;
                    x = y;
                }
                EXPECT_EQ(lanes.s1[b][lane], s1) << "lane " << lane << ", band " << b;
                EXPECT_EQ(lanes.s2[b][lane], s2) << "lane " << lane << ", band " << b;
            }
            EXPECT_EQ(channels[lane], expected) << "lane " << lane;
        }
    }
}

namespace {

bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// One channel through the four bands of one lane, one sample at a time, as the equaliser
// has always filtered.
void filterOneLane(const SampleKernels::BiquadLanes& lanes, int lane, std::vector<float>& samples, float* s1,
                   float* s2) {
    for (int b = 0; b < SampleKernels::BiquadLanes::bands; ++b) {
        for (float& x : samples) {
            const float y = lanes.b0[b][lane] * x + s1[b];
            s1[b] = lanes.b1[b][lane] * x - lanes.a1[b][lane] * y + s2[b];
            s2[b] = lanes.b2[b][lane] * x - lanes.a2[b][lane] * y;
            x = y;
        }
    }
}

}  // namespace

// Edge values through every lane and every split of a range: zeros of both signs, values
// below the smallest normal, the largest finite ones (whose products overflow), full
// scale of alternating sign, and coefficients at the edge of stability. Each lane's
// samples and state match the one-sample-at-a-time cascade to the bit, on every path.
TEST(SampleKernels, BiquadLanesMatchTheCascadeToTheBitOnEdgeValues) {
    constexpr int width = SampleKernels::BiquadLanes::width;
    constexpr int bands = SampleKernels::BiquadLanes::bands;
    const float edges[] = { 0.0f,     -0.0f, 1e-40f, -1e-42f,      1.17549435e-38f, 3.4e38f,
                            -3.4e38f, 1.0f,  -1.0f,  0.999999940f, 16777216.0f,     5.9604645e-8f };
    const float coefficients[][5] = {
        { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f },  // passes its samples
        { 0.5f, -1.9999f, 0.99995f, -1.9999f, 0.9999f },  // poles next to the unit circle
        { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },  // silences
        { 2.5f, 1e-20f, -3e-39f, 1.5f, -0.75f },  // tiny and below-normal coefficients
        { -1.0f, 2.0f, -1.0f, -1.99f, 0.995f },
    };
    struct Split {
        int frames;
        int at;  // the range is filtered as [0, at) and [at, frames)
    };
    // Ranges shorter than the cascade's four bands, and ones longer than the frames a
    // pass gathers at once, split inside and outside such a run.
    const Split splits[] = { { 1, 0 },   { 2, 1 },   { 3, 0 },   { 15, 15 }, { 16, 3 },    { 17, 16 },  { 33, 7 },
                             { 47, 32 }, { 64, 40 }, { 129, 1 }, { 300, 5 }, { 300, 256 }, { 520, 131 } };
    for (Path path : availablePaths()) {
        OnPath on(path);
        for (const Split& split : splits) {
            SCOPED_TRACE("frames " + std::to_string(split.frames) + ", split at " + std::to_string(split.at));
            std::vector<std::vector<float>> channels(width, std::vector<float>(split.frames));
            for (int lane = 0; lane < width; ++lane)
                for (int i = 0; i < split.frames; ++i) {
                    const float edge = edges[(lane * 5 + i) % std::size(edges)];
                    channels[lane][i] = (i + lane) % 2 ? -edge : edge;
                }
            const auto original = channels;
            SampleKernels::BiquadLanes lanes;
            for (int lane = 0; lane < width; ++lane) {
                lanes.channel[lane] = channels[lane].data();
                for (int b = 0; b < bands; ++b) {
                    const float* c = coefficients[(lane + 2 * b) % std::size(coefficients)];
                    lanes.b0[b][lane] = c[0];
                    lanes.b1[b][lane] = c[1];
                    lanes.b2[b][lane] = c[2];
                    lanes.a1[b][lane] = c[3];
                    lanes.a2[b][lane] = c[4];
                    lanes.s1[b][lane] = edges[(lane + b) % std::size(edges)] * 0.5f;
                    lanes.s2[b][lane] = -edges[(lane + 3 * b) % std::size(edges)] * 0.25f;
                }
            }
            const SampleKernels::BiquadLanes before = lanes;
            SampleKernels::runBiquadLanes(lanes, 0, split.at);
            SampleKernels::runBiquadLanes(lanes, split.at, split.frames);
            for (int lane = 0; lane < width; ++lane) {
                std::vector<float> expected = original[lane];
                float s1[bands];
                float s2[bands];
                for (int b = 0; b < bands; ++b) {
                    s1[b] = before.s1[b][lane];
                    s2[b] = before.s2[b][lane];
                }
                filterOneLane(before, lane, expected, s1, s2);
                for (int i = 0; i < split.frames; ++i)
                    EXPECT_TRUE(sameBits(channels[lane][i], expected[i]))
                        << "lane " << lane << ", frame " << i << ": " << channels[lane][i] << " against "
                        << expected[i];
                for (int b = 0; b < bands; ++b) {
                    EXPECT_TRUE(sameBits(lanes.s1[b][lane], s1[b])) << "lane " << lane << ", band " << b;
                    EXPECT_TRUE(sameBits(lanes.s2[b][lane], s2[b])) << "lane " << lane << ", band " << b;
                }
            }
        }
    }
}

// Single-channel 24-bit samples at the edges of their range decode on every path as the
// one-sample-at-a-time form does, whatever the length leaves after the vectors.
TEST(SampleKernels, MonoInt24DecodesEdgeValuesAsOneSampleAtATime) {
    const std::int32_t edges[] = { 0, 1, -1, 8388607, -8388608, 4194304, -4194305, 255, -256, 65536 };
    SampleKernels::StoredFormat format;
    format.bits = 24;
    format.sampleType = 1;
    for (Path path : availablePaths()) {
        OnPath on(path);
        for (int frames = 0; frames <= 40; ++frames) {
            std::vector<unsigned char> stored(static_cast<std::size_t>(frames) * 3);
            std::vector<float> expected(frames);
            for (int i = 0; i < frames; ++i) {
                const std::int32_t value = edges[(i * 3 + frames) % std::size(edges)];
                for (int b = 0; b < 3; ++b) stored[i * 3 + b] = static_cast<unsigned char>(value >> (8 * b));
                expected[i] = static_cast<float>(value) * (0.5f / 8388608.0f);
            }
            std::vector<float> decoded(frames + 1, 7.0f);
            SampleKernels::decode(stored.data(), format, 1, 0, frames, 0.5f, decoded.data());
            for (int i = 0; i < frames; ++i)
                EXPECT_TRUE(sameBits(decoded[i], expected[i])) << frames << " frames, frame " << i;
            EXPECT_EQ(decoded[frames], 7.0f) << "past the end, " << frames << " frames";
        }
    }
}

TEST(SampleKernels, ApplyGainOnEveryPathAndLength) {
    for (Path path : availablePaths()) {
        const OnPath on(path);
        for (int frames : { 0, 1, 7, 8, 33 }) {
            std::vector<float> samples(static_cast<std::size_t>(frames) + 1, 3.0f);
            for (int i = 0; i < frames; ++i) samples[static_cast<std::size_t>(i)] = static_cast<float>(i) - 4.0f;
            SampleKernels::applyGain(samples.data(), -0.5f, frames);
            for (int i = 0; i < frames; ++i)
                EXPECT_EQ(samples[static_cast<std::size_t>(i)], (static_cast<float>(i) - 4.0f) * -0.5f) << frames;
            EXPECT_EQ(samples.back(), 3.0f) << "nothing past the frames is touched";
        }
    }
}

namespace {

struct ResampleCase {
    double fromRate;
    double toRate;
    double frequency;
    double tolerance;
};

}  // namespace

// A sine well inside both bands comes out as the same sine at the new rate, away from the
// edges where the kernel runs out of source; one above the lower Nyquist frequency is filtered.
TEST(SampleKernels, ResamplingKeepsWhatBothRatesHoldAndFiltersWhatTheLowerCannot) {
    const ResampleCase cases[] = {
        { 48000.0, 44100.0, 1000.0, 2e-3 },
        { 44100.0, 48000.0, 1000.0, 2e-3 },
        { 48000.0, 44100.0, 15000.0, 5e-3 },
        { 96000.0, 44100.0, 30000.0, 0.0 },
    };
    const double pi = std::acos(-1.0);
    for (const auto& c : cases) {
        const int sourceFrames = static_cast<int>(c.fromRate / 10);
        std::vector<float> source(static_cast<std::size_t>(sourceFrames));
        for (int k = 0; k < sourceFrames; ++k)
            source[static_cast<std::size_t>(k)] =
                static_cast<float>(0.5 * std::sin(2 * pi * c.frequency * k / c.fromRate));
        const double step = c.fromRate / c.toRate;
        const int frames = static_cast<int>((sourceFrames - 1) / step);
        std::vector<float> out(static_cast<std::size_t>(frames));
        Resampler resampler;
        resampler.prepare(step);
        resampler.run(source.data(), nullptr, sourceFrames, 0.0, out.data(), nullptr, frames);
        const int margin = Resampler::reach(step) * 2;
        double worst = 0.0;
        double loudest = 0.0;
        for (int i = margin; i < frames - margin; ++i) {
            const double expected =
                c.frequency < c.toRate / 2 ? 0.5 * std::sin(2 * pi * c.frequency * i / c.toRate) : 0.0;
            worst = std::max(worst, std::fabs(out[static_cast<std::size_t>(i)] - expected));
            loudest = std::max(loudest, static_cast<double>(std::fabs(out[static_cast<std::size_t>(i)])));
        }
        if (c.tolerance > 0.0)
            EXPECT_LT(worst, c.tolerance) << c.frequency << " Hz from " << c.fromRate << " to " << c.toRate;
        else
            EXPECT_LT(loudest, 0.5 * 0.01) << c.frequency << " Hz is 40 dB down at " << c.toRate;
    }
}

}  // namespace zsp::test
