// The stretcher as the program drives it against the rubberband tool on the same
// input: a tone's harmonics keep their phases (its peaks stay where the tool's are)
// and the output does not depend on how the caller cuts its blocks.

#include "platform/stretch/StretchEngine.h"

#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr double toneRate = 48000.0;
constexpr std::int64_t frames = 96000;
constexpr double toneHz = 220.0;
constexpr float level = 0.3f;

enum class Wave { saw, square };

std::vector<float> tone(Wave wave) {
    std::vector<float> out(static_cast<std::size_t>(frames));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double phase = std::fmod(static_cast<double>(i) * toneHz / toneRate, 1.0);
        out[i] = wave == Wave::saw ? level * static_cast<float>(2.0 * phase - 1.0) : (phase < 0.5 ? level : -level);
    }
    return out;
}

void writeRaw(const std::string& path, const std::vector<float>& samples) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 4));
}

std::vector<float> readRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / 4);
    std::copy_n(bytes.data(), samples.size() * 4, reinterpret_cast<char*>(samples.data()));
    return samples;
}

// What `rubberband --realtime` makes of the samples with the given tool options.
std::vector<float> rubberbandTool(const std::vector<float>& source, const std::string& options) {
    testsupport::TemporaryFolder folder;
    const std::string raw = folder.file("in.f32");
    writeRaw(raw, source);
    const std::string format = "-t f32 -r 48000 -c 1 ";
    testsupport::runCommand("timeout 30 sox " + format + "'" + raw + "' '" + folder.file("in.wav") + "' 2>&1");
    testsupport::runCommand("timeout 60 rubberband --realtime " + options + " '" + folder.file("in.wav") + "' '" +
                            folder.file("out.wav") + "' 2>&1");
    testsupport::runCommand("timeout 30 sox '" + folder.file("out.wav") + "' -t f32 '" + folder.file("out.f32") +
                            "' 2>&1");
    return readRaw(folder.file("out.f32"));
}

// The engine fed as a caller feeds it: blocks of `block` frames, or of what it asks for when 0.
std::vector<float> stretch(const std::vector<float>& source, double timeRatio, double pitchScale, std::int32_t block) {
    StretchEngine::Settings settings;
    settings.sampleRate = toneRate;
    settings.timeRatio = timeRatio;
    settings.pitchScale = pitchScale;
    StretchEngine engine(settings);
    std::vector<float> out;
    std::vector<float> buffer(StretchEngine::maxBlock);
    auto drain = [&] {
        float* plane = buffer.data();
        for (std::int32_t got = 0; (got = engine.retrieve(&plane, StretchEngine::maxBlock)) > 0;)
            out.insert(out.end(), buffer.begin(), buffer.begin() + got);
    };
    for (std::int64_t fed = 0; fed < frames;) {
        const std::int32_t wanted = block > 0 ? block : std::max(engine.getSamplesRequired(), 1);
        const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(wanted, frames - fed));
        const float* plane = source.data() + fed;
        fed += n;
        engine.process(&plane, n, fed >= frames);
        drain();
    }
    return out;
}

float peak(const std::vector<float>& samples) {
    float largest = 0.0f;
    for (const float x : samples) largest = std::max(largest, std::fabs(x));
    return largest;
}

}  // namespace

TEST(StretchEnginePeerTest, QuickStretchAndPitchShiftMatchTheRubberbandTool) {
    struct Case {
        const char* what;
        Wave wave;
        double timeRatio;
        double pitchScale;
        const char* toolOptions;
    };
    const Case cases[] = {
        { "saw up 2 semitones", Wave::saw, 1.0, std::pow(2.0, 2.0 / 12.0), "-p 2" },
        { "square stretched 1.2", Wave::square, 1.2, 1.0, "-t 1.2" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> source = tone(c.wave);
        const std::vector<float> tool = rubberbandTool(source, c.toolOptions);
        ASSERT_EQ(tool.size(), static_cast<std::size_t>(std::llround(frames * c.timeRatio)));
        // Blocks of what the engine asks for, of a few frames and of the largest a pass reads.
        for (const std::int32_t block : { 0, 37, StretchEngine::maxBlock }) {
            const std::vector<float> ours = stretch(source, c.timeRatio, c.pitchScale, block);
            ASSERT_EQ(ours.size(), tool.size()) << "block " << block;
            float difference = 0.0f;
            for (std::size_t i = 0; i < ours.size(); ++i)
                difference = std::max(difference, std::fabs(ours[i] - tool[i]));
            EXPECT_LT(difference, 1e-6f) << "block " << block;
            // The tone's harmonics keep their phases: no peak far above the source's.
            EXPECT_LT(peak(ours), 1.5f * level) << "block " << block << " tool's peak " << peak(tool);
        }
    }
}
