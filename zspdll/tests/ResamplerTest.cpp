#include "zspdll/Resampler.h"
#include "RealtimeProbe.h"
#include "zspdll/RealtimeScope.h"
#include "zspdll/SampleKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace zsp::test {

namespace {

using SampleKernels::Path;

std::vector<Path> pathsHere() {
    std::vector<Path> paths;
    for (Path path : { Path::Baseline, Path::Avx2Fma, Path::Avx512 })
        if (SampleKernels::available(path)) paths.push_back(path);
    return paths;
}

struct KeepPath {
    Path chosen = SampleKernels::activePath();
    ~KeepPath() { SampleKernels::choosePath(chosen); }
};

// Two channels of noise-like but reproducible samples.
std::vector<float> samples(int frames, unsigned seed) {
    std::vector<float> values(static_cast<std::size_t>(frames));
    unsigned state = seed;
    for (float& value : values) {
        state = state * 1664525u + 1013904223u;
        value = static_cast<float>(static_cast<int>(state >> 8) - (1 << 23)) / static_cast<float>(1 << 23);
    }
    return values;
}

struct EdgeCase {
    double step;
    double position;
    int srcFrames;
    int frames;
};

}  // namespace

// Source frames outside the buffers are silence: every output, whether its taps reach
// past the source's start, past its end, or both, equals the output at the same place
// of the same source laid inside a long run of zeros, where no tap reaches past anything.
// Both channels of one pass equal their separate conversions, on every instruction set.
TEST(Resampler, OutputsAtTheSourcesEdgesReadSilenceBeyondThem) {
    const EdgeCase cases[] = {
        { 160.0 / 147.0, -30.25, 50, 120 },  // a source shorter than the kernel
        { 147.0 / 160.0, 3.7, 500, 600 },  // past both ends, raising the rate
        { 320.0 / 147.0, -5.0, 2000, 1000 },  // a wide kernel
        { 1.0, 0.5, 300, 310 },
        { 2.5, 0.0, 37, 20 },
    };
    constexpr int pad = 4096;
    const KeepPath keep;
    for (Path path : pathsHere()) {
        ASSERT_TRUE(SampleKernels::choosePath(path));
        for (const EdgeCase& c : cases) {
            const std::vector<float> left = samples(c.srcFrames, 1);
            const std::vector<float> right = samples(c.srcFrames, 2);
            std::vector<float> paddedLeft(static_cast<std::size_t>(c.srcFrames + 2 * pad), 0.0f);
            std::vector<float> paddedRight(paddedLeft.size(), 0.0f);
            std::copy(left.begin(), left.end(), paddedLeft.begin() + pad);
            std::copy(right.begin(), right.end(), paddedRight.begin() + pad);
            Resampler resampler;
            resampler.prepare(c.step);
            const auto frames = static_cast<std::size_t>(c.frames);
            std::vector<float> outLeft(frames + 1, 7.0f);
            std::vector<float> outRight(frames + 1, 7.0f);
            resampler.run(left.data(), right.data(), c.srcFrames, c.position, outLeft.data(), outRight.data(),
                          c.frames);
            std::vector<float> monoLeft(frames);
            resampler.run(left.data(), nullptr, c.srcFrames, c.position, monoLeft.data(), nullptr, c.frames);
            std::vector<float> expectedLeft(frames);
            std::vector<float> expectedRight(frames);
            resampler.run(paddedLeft.data(), paddedRight.data(), static_cast<int>(paddedLeft.size()), c.position + pad,
                          expectedLeft.data(), expectedRight.data(), c.frames);
            const std::string label = "step " + std::to_string(c.step) + " from " + std::to_string(c.position) +
                                      " on path " + std::to_string(static_cast<int>(path));
            float loudest = 0.0f;
            for (std::size_t i = 0; i < frames; ++i) {
                EXPECT_NEAR(outLeft[i], expectedLeft[i], 1e-6f) << label << ", output " << i;
                EXPECT_NEAR(outRight[i], expectedRight[i], 1e-6f) << label << ", output " << i;
                EXPECT_EQ(monoLeft[i], outLeft[i]) << label << ", output " << i;
                loudest = std::max(loudest, std::fabs(outLeft[i]));
            }
            EXPECT_GT(loudest, 0.1f) << label << ": the source comes through";
            EXPECT_EQ(outLeft[frames], 7.0f) << label << ": nothing past the outputs is written";
            EXPECT_EQ(outRight[frames], 7.0f) << label;
        }
    }
}

// Far from the source, or with no source, there is only silence.
TEST(Resampler, OutputsOutsideTheSourceAreSilent) {
    const std::vector<float> source = samples(64, 3);
    Resampler resampler;
    resampler.prepare(48000.0 / 44100.0);
    for (const double position : { -1000.0, 1000.0 }) {
        std::vector<float> out(32, 7.0f);
        resampler.run(source.data(), source.data(), 64, position, out.data(), out.data() + 16, 16);
        for (float value : out) EXPECT_EQ(value, 0.0f) << position;
    }
    // A read that found nothing leaves no buffer at all.
    std::vector<float> out(8, 7.0f);
    resampler.run(nullptr, nullptr, 0, 0.0, out.data(), nullptr, 8);
    for (float value : out) EXPECT_EQ(value, 0.0f);
}

// The streaming thread converts with a kernel tabulated before: converting, and preparing
// again at the tabulated step, allocate nothing.
TEST(RealtimeRules, ResamplingAtATabulatedStepAllocatesNothing) {
    if (!RealtimeProbe::available()) GTEST_SKIP() << "no allocation probe under the thread sanitizer";
    const std::vector<float> left = samples(8192, 4);
    const std::vector<float> right = samples(8192, 5);
    std::vector<float> outLeft(4096);
    std::vector<float> outRight(4096);
    Resampler resampler;
    resampler.prepare(48000.0 / 44100.0);
    RealtimeProbe::reset();
    {
        RealtimeScope block;
        resampler.prepare(48000.0 / 44100.0);
        resampler.run(left.data(), right.data(), 8192, -10.0, outLeft.data(), outRight.data(), 4096);
        resampler.run(left.data(), nullptr, 8192, 4000.5, outLeft.data(), nullptr, 4096);
    }
    EXPECT_EQ(RealtimeProbe::allocations(), 0);
    EXPECT_EQ(RealtimeProbe::locks(), 0);
}

}  // namespace zsp::test
