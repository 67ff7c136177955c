#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "zspdll/Resampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace zsp::test {

namespace {

// One channel of a file as sox reads it, as 32-bit floats.
std::vector<float> channelOf(const std::string& path, int channel, const std::string& effects = "") {
    const std::string raw = testsupport::runCommand("sox '" + path + "' -t raw -e floating-point -b 32 - remix " +
                                                    std::to_string(channel) + " " + effects + " 2>/dev/null");
    std::vector<float> samples(raw.size() / sizeof(float));
    if (!samples.empty()) std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
    return samples;
}

// The ratio in decibels of the reference's power to that of the difference, over the
// steady part: the two filters start and stop differently at the ends.
double snrDecibels(const std::vector<float>& ours, const std::vector<float>& theirs, int margin) {
    double signal = 0.0;
    double noise = 0.0;
    const std::size_t end = std::min(ours.size(), theirs.size()) - static_cast<std::size_t>(margin);
    for (std::size_t i = static_cast<std::size_t>(margin); i < end; ++i) {
        signal += static_cast<double>(theirs[i]) * theirs[i];
        const double error = static_cast<double>(ours[i]) - theirs[i];
        noise += error * error;
    }
    return 10.0 * std::log10(signal / std::max(noise, 1e-30));
}

struct PeerCase {
    int fromRate;
    int toRate;
    // sox's synth arguments for the two channels.
    const char* tones;
    // The least agreement with sox's very high quality converter, per channel, in decibels.
    double leftDecibels;
    double rightDecibels;
};

}  // namespace

// sox's very high quality converter is the reference: a stereo pair of tones inside both
// bands, converted down and up in one pass over both channels, differs from sox's by no
// more than the stated residual, on every instruction set the processor offers. The bounds
// are what the kernel reached when it looked up every tap's coefficient per output:
// tabulating it per step must cost no agreement.
TEST(ResamplerPeer, StereoConversionStaysCloseToSoxVeryHighQuality) {
    const PeerCase cases[] = {
        { 48000, 44100, "sine 997 sine 15000", 103.48, 85.62 },
        { 44100, 48000, "sine 997 sine 15000", 103.02, 81.42 },
        { 96000, 44100, "sine 440 sine 12000", 107.01, 86.39 },
    };
    const SampleKernels::Path paths[] = { SampleKernels::Path::Baseline, SampleKernels::Path::Avx2Fma };
    const SampleKernels::Path chosen = SampleKernels::activePath();
    testsupport::TemporaryFolder folder;
    for (const PeerCase& c : cases) {
        const std::string in = folder.file("in.wav");
        ASSERT_EQ(testsupport::runCommand("sox -n -r " + std::to_string(c.fromRate) +
                                          " -e floating-point -b 32 -c 2 '" + in + "' synth 1 " + c.tones +
                                          " gain -6 && echo ok"),
                  "ok\n");
        const std::string rateEffect = "rate -v " + std::to_string(c.toRate);
        const std::vector<float> left = channelOf(in, 1);
        const std::vector<float> right = channelOf(in, 2);
        const std::vector<float> theirLeft = channelOf(in, 1, rateEffect);
        const std::vector<float> theirRight = channelOf(in, 2, rateEffect);
        ASSERT_EQ(left.size(), static_cast<std::size_t>(c.fromRate));
        ASSERT_EQ(right.size(), left.size());
        ASSERT_EQ(theirLeft.size(), static_cast<std::size_t>(c.toRate));
        ASSERT_EQ(theirRight.size(), theirLeft.size());
        Resampler resampler;
        resampler.prepare(static_cast<double>(c.fromRate) / c.toRate);
        for (SampleKernels::Path path : paths) {
            if (!SampleKernels::choosePath(path)) continue;
            std::vector<float> ourLeft(theirLeft.size());
            std::vector<float> ourRight(theirRight.size());
            resampler.run(left.data(), right.data(), static_cast<int>(left.size()), 0.0, ourLeft.data(),
                          ourRight.data(), static_cast<int>(ourLeft.size()));
            const int margin = c.toRate / 20;
            const std::string label = std::to_string(c.fromRate) + " to " + std::to_string(c.toRate) + " on path " +
                                      std::to_string(static_cast<int>(path));
            const double leftSnr = snrDecibels(ourLeft, theirLeft, margin);
            const double rightSnr = snrDecibels(ourRight, theirRight, margin);
            RecordProperty("snr_db_" + std::to_string(c.fromRate) + "_" + std::to_string(c.toRate) + "_path" +
                               std::to_string(static_cast<int>(path)),
                           std::to_string(leftSnr) + " " + std::to_string(rightSnr));
            EXPECT_GT(leftSnr, c.leftDecibels) << label << ", left";
            EXPECT_GT(rightSnr, c.rightDecibels) << label << ", right";
        }
    }
    SampleKernels::choosePath(chosen);
}

}  // namespace zsp::test
