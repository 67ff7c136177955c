// The statistics analysis: the accumulation over RMS windows and blocks, the
// texts of the window, the run on a clip with its window, and the figures
// against sox's stats of the same file.

#include "audio/PAudioClip.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "audioprocess/PAudioWork.h"
#include "audioprocess/analysis/PStatistics.h"
#include "audioprocess/analysis/PStatisticsProcessor.h"
#include "audioprocess/analysis/PStatisticsWindow.h"
#include "collect/FSharedHolder.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <vector>

namespace {

// Runs mono samples through a processor in blocks of the size, as a run over
// a work of that length does (a work without source has one channel).
std::vector<PStatisticsResult> accumulate(const std::vector<float>& samples, int block) {
    PAudioWork work;
    const int frames = static_cast<int>(samples.size());
    work.setLength(frames);
    PStatisticsProcessor processor(&work, 50, -50, 44100.0);
    std::vector<float> buffer;
    for (int done = 0; done < frames; done += block) {
        const int count = std::min(block, frames - done);
        buffer.assign(samples.begin() + done, samples.begin() + done + count);
        processor.setPosition(done);
        if (processor.process(buffer.data(), count) == PAudioBlockProcessor::failed) return {};
    }
    return processor.getResults();
}

std::vector<float> sine(int frames, double hertz, double amplitude) {
    std::vector<float> samples(static_cast<std::size_t>(frames));
    for (int n = 0; n < frames; ++n)
        samples[static_cast<std::size_t>(n)] =
            static_cast<float>(amplitude * std::sin(2.0 * 3.14159265358979 * hertz * n / 44100.0));
    return samples;
}

}  // namespace

TEST(Statistics, TheDefaultWindowIs2205SamplesAndTheThresholdAPowerOverIt) {
    PAudioWork work;
    PStatisticsProcessor processor(&work, 50, -50, 44100.0);
    EXPECT_EQ(processor.getWindowLength(), 2205);
    EXPECT_NEAR(processor.getThresholdPower(), 1e-5 * 2205, 1e-12);
    EXPECT_EQ(PStatisticsProcessor(&work, 0, -50, 44100.0).getWindowLength(), 1);
}

TEST(Statistics, FiguresOfConstantSteppedSilentAndShortSignals) {
    // A constant 0.25 over two seconds, in blocks that split windows.
    const std::vector<PStatisticsResult> constant = accumulate(std::vector<float>(88200, 0.25f), 1000);
    ASSERT_EQ(constant.size(), 1u);
    const auto rows = PStatisticsWindow::formatRows(constant[0]);
    EXPECT_EQ(rows[PStatisticsWindow::minimumRow], "0.250");
    EXPECT_EQ(rows[PStatisticsWindow::maximumRow], "0.250");
    EXPECT_EQ(rows[PStatisticsWindow::maximumDecibelRow], "-12.04 dB");
    EXPECT_EQ(rows[PStatisticsWindow::peakRow], "-12.04 dB");
    EXPECT_EQ(rows[PStatisticsWindow::dcPercentRow], "100.00 %");
    EXPECT_EQ(rows[PStatisticsWindow::dcDecibelRow], "-12.04 dB");
    EXPECT_EQ(rows[PStatisticsWindow::smallestRmsRow], "-12.04 dB");
    EXPECT_EQ(rows[PStatisticsWindow::averageRmsRow], "-12.04 dB");
    EXPECT_EQ(rows[PStatisticsWindow::sampleRateRow], "44.100 kHz");

    // 16-bit material: multiples of 1/32768; silence needs no bit.
    std::vector<float> stepped(4410);
    for (std::size_t n = 0; n < stepped.size(); ++n) stepped[n] = static_cast<float>(n % 7) / 32768.0f;
    EXPECT_EQ(PStatisticsWindow::formatRows(accumulate(stepped, 16384)[0])[PStatisticsWindow::resolutionRow], "16 Bit");
    const auto silent = PStatisticsWindow::formatRows(accumulate(std::vector<float>(4410, 0.0f), 16384)[0]);
    EXPECT_EQ(silent[PStatisticsWindow::resolutionRow], "0 Bit");
    EXPECT_EQ(silent[PStatisticsWindow::minimumDecibelRow], "-oo dB");
    EXPECT_EQ(silent[PStatisticsWindow::dcPercentRow], "0.00 %");
    EXPECT_EQ(silent[PStatisticsWindow::averageRmsRow], "-oo dB");

    // Shorter than one window: the partial window's power over the full window length.
    const PStatisticsResult shortRange = accumulate(std::vector<float>(441, 0.5f), 16384)[0];
    const float expected = static_cast<float>(10.0 * std::log10(441 * 0.25 / 2205));
    EXPECT_NEAR(shortRange.smallestRmsPower, expected, 1e-4f);
    EXPECT_NEAR(shortRange.largestRmsPower, expected, 1e-4f);
    EXPECT_NEAR(shortRange.averageRmsPower, expected, 1e-4f);

    // No window louder than -50 dB: no average, though the windows have powers.
    const PStatisticsResult quiet = accumulate(sine(44100, 1000, 0.001), 16384)[0];
    EXPECT_EQ(quiet.averageRmsPower, PStatisticsProcessor::noPower);
    EXPECT_NEAR(quiet.largestRmsPower, 20.0 * std::log10(0.001 / std::sqrt(2.0)), 0.01);
}

// The bits a sample needs: the least depth at which it is a whole multiple of the depth's step.
TEST(Statistics, ASamplesSignificantBits) {
    const struct {
        float sample;
        int bits;
    } cases[] {
        { 0.0f, 0 },
        { -0.0f, 0 },
        { 1.0f, 1 },
        { -1.0f, 1 },
        { 0.5f, 2 },
        { 0.75f, 3 },
        { 1.0f / 32768, 16 },
        { -3.0f / 32768, 16 },
        { 32767.0f / 32768, 16 },
        { 1.0f / 8388608, 24 },
        { -8388607.0f / 8388608, 24 },
        { 5.0f / 8388608, 24 },
        { std::ldexp(1.0f, -31), 32 },
        { std::ldexp(1.0f, -40), 32 },
        { std::numeric_limits<float>::denorm_min(), 32 },
        { 0.1f, 28 },
        { std::numeric_limits<float>::infinity(), 0 },
        { std::numeric_limits<float>::quiet_NaN(), 0 },
    };
    for (const auto& c : cases) EXPECT_EQ(PStatisticsProcessor::significantBits(c.sample), c.bits) << c.sample;
}

// An integer sample uses its width less its trailing zero bits.
TEST(Statistics, AnIntegerSamplesSignificantBits) {
    const struct {
        std::int32_t sample;
        int width;
        int bits;
    } cases[] {
        { 0, 16, 0 },    { 1, 16, 16 },       { -1, 16, 16 }, { 256, 16, 8 },       { -32768, 16, 1 }, { 3, 24, 24 },
        { 256, 24, 16 }, { -8388608, 24, 1 }, { 12, 8, 6 },   { INT32_MIN, 32, 1 }, { 1, 32, 32 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PStatisticsProcessor::significantBits(c.sample, c.width), c.bits) << c.sample << " of " << c.width;
}

// 24-bit material whose neighbouring samples never lie one step apart reads 24 bits, as its
// samples use the 24th bit; the smallest step between neighbours would have made it 17.
TEST(Statistics, A24BitSineReads24BitsWhereItsSmallestStepWouldRead17) {
    std::vector<float> samples = sine(44100, 1000, 0.5);
    double smallestStep = 2.0;
    for (float& sample : samples) sample = std::round(sample * 8388608.0f) / 8388608.0f;
    for (std::size_t n = 1; n < samples.size(); ++n) {
        const double step = std::abs(static_cast<double>(samples[n]) - samples[n - 1]);
        if (step > 1e-12) smallestStep = std::min(smallestStep, step);
    }
    ASSERT_LT(std::lround(std::log2(2.0 / smallestStep)), 24) << "the fixture steps by one 24-bit step";
    EXPECT_EQ(PStatisticsWindow::formatRows(accumulate(samples, 16384)[0])[PStatisticsWindow::resolutionRow], "24 Bit");
}

TEST(Statistics, PeakTakesTheLouderExtremeAndTheHeadersFollowTheChannelCount) {
    PStatisticsResult result;
    result.minimum = -0.5f;
    result.maximum = 0.0005f;
    EXPECT_EQ(PStatisticsWindow::formatRows(result)[PStatisticsWindow::peakRow], "-6.02 dB");
    EXPECT_EQ(PStatisticsWindow::formatRows(result)[PStatisticsWindow::maximumDecibelRow], "-oo dB");
    EXPECT_EQ(PStatisticsWindow::channelHeaders(1), std::vector<std::string> { "M" });
    EXPECT_EQ(PStatisticsWindow::channelHeaders(2), (std::vector<std::string> { "L", "R" }));
    EXPECT_EQ(PStatisticsWindow::channelHeaders(6), (std::vector<std::string> { "1", "2", "3", "4", "5", "6" }));
}

TEST(Statistics, SettingsRoundTripThroughTheArchiveAndTheCopy) {
    PStatistics statistics;
    statistics.setWindowWidth(120);
    statistics.setThreshold(-70);
    FSharedHolder<PStatistics> copy(static_cast<PStatistics*>(statistics.clone()));
    EXPECT_EQ(copy->getWindowWidth(), 120);
    EXPECT_EQ(copy->getThreshold(), -70);
    EXPECT_EQ(statistics.getNameText(), "Statistics");
}

namespace {

class StatisticsRunTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        registerAudioHandlers();
        // Seeds the settings a new analysis reads: 50 ms and -50 dB.
        PStatistics::startUp();
    }
    std::string sox(const std::string& name, const std::string& format, const std::string& effects) const {
        testsupport::runCommand("sox -D " + format + " '" + folder.file(name) + "' " + effects + " 2>&1");
        return folder.file(name);
    }
    // Runs the analysis over the whole clip; its window, or null.
    PStatisticsWindow* analyse(const std::string& path, bool& succeeded) {
        clip.reset(new PAudioClip(nativePath(path).get()));
        statistics.reset(new PStatistics);
        statistics->setSource(clip.get());
        statistics->setStart(0);
        statistics->setLength(clip->getFrameCount());
        succeeded = statistics->analyze();
        pump();
        return statistics->getResultWindow();
    }
    testsupport::TemporaryFolder folder;
    FSharedHolder<PAudioClip> clip;
    FSharedHolder<PStatistics> statistics;
};

// sox's stats of a file: each key's figures for the channels (the overall column left out).
std::map<std::string, std::vector<std::string>> soxStats(const std::string& path, int channels) {
    std::istringstream lines(testsupport::runCommand("sox '" + path + "' -n stats -w 0.05 2>&1"));
    std::map<std::string, std::vector<std::string>> figures;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t split = line.find_first_of("0123456789-", 11);
        if (line.size() < 12 || split == std::string::npos) continue;
        std::string key = line.substr(0, 11);
        key.erase(key.find_last_not_of(' ') + 1);
        std::istringstream words(line.substr(11));
        std::vector<std::string> values;
        for (std::string word; words >> word;) values.push_back(word);
        if (static_cast<int>(values.size()) > channels) values.erase(values.begin());
        figures[key] = values;
    }
    return figures;
}

}  // namespace

TEST_F(StatisticsRunTest, AStereoClipOpensItsWindowTitledAfterTheClip) {
    bool succeeded = false;
    PStatisticsWindow* window =
        analyse(sox("full.wav", "-n -r 44100 -b 16 -c 2", "synth 0.5 sine 1000 sine 1000 remix 1v1 2v0.25"), succeeded);
    ASSERT_TRUE(succeeded);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getTitle(), "Statistics - \"full\"");
    EXPECT_EQ(window->getChannelCount(), 2);
    EXPECT_EQ(window->getValueText(0, PStatisticsWindow::maximumRow), "1.000");
    EXPECT_EQ(window->getValueText(0, PStatisticsWindow::maximumDecibelRow), "0.00 dB");
    EXPECT_EQ(window->getValueText(1, PStatisticsWindow::maximumRow), "0.250");
    EXPECT_EQ(window->getValueText(1, PStatisticsWindow::sampleRateRow), "44.100 kHz");
}

TEST_F(StatisticsRunTest, NineChannelsOpenNoWindow) {
    const std::string path = sox("nine.wav", "-n -r 44100 -b 16 -c 9", "synth 0.1 sine 440");
    bool succeeded = true;
    EXPECT_EQ(analyse(path, succeeded), nullptr);
    EXPECT_FALSE(succeeded);
}

TEST_F(StatisticsRunTest, FiguresEqualSoxStatsPeer) {
    // A loud, a softer and a tiny second of 1 kHz at 44.1 kHz: each RMS window
    // holds whole periods, so windowed and sox's running powers agree, and the
    // tiny part has steps of one 16-bit step.
    const std::string parts[] = { "remix 1v0.5 2v0.25", "remix 1v0.1 2v0.05", "remix 1v0.0001 2v0.0002" };
    std::string joined;
    for (int i = 0; i < 3; ++i) {
        const std::string name =
            sox("part" + std::to_string(i) + ".wav", "-n -r 44100 -b 16 -c 2",
                std::string("synth ") + (i == 2 ? "1.5" : "1") + " sine 1000 sine 1000 " + parts[i]);
        joined += " '" + name + "'";
    }
    const std::string path = folder.file("levels.wav");
    testsupport::runCommand("sox -D" + joined + " '" + path + "' 2>&1");
    const auto sox = soxStats(path, 2);
    ASSERT_EQ(sox.count("RMS Pk dB"), 1u) << "sox stats did not answer";

    bool succeeded = false;
    PStatisticsWindow* window = analyse(path, succeeded);
    ASSERT_TRUE(succeeded);
    ASSERT_NE(window, nullptr);
    const std::vector<PStatisticsResult>& ours = statistics->getResults();
    ASSERT_EQ(ours.size(), 2u);
    for (std::size_t c = 0; c < 2; ++c) {
        const auto figure = [&](const char* key) { return std::stod(sox.at(key).at(c)); };
        // Within one 16-bit step: the two programs scale 16-bit samples to floats apart.
        EXPECT_NEAR(ours[c].minimum, figure("Min level"), 1.0 / 32768) << c;
        EXPECT_NEAR(ours[c].maximum, figure("Max level"), 1.0 / 32768) << c;
        EXPECT_NEAR(ours[c].dcOffset, figure("DC offset"), 1e-5) << c;
        EXPECT_NEAR(ours[c].largestRmsPower, figure("RMS Pk dB"), 0.015) << c;
        EXPECT_NEAR(ours[c].smallestRmsPower, figure("RMS Tr dB"), 0.015) << c;
        const std::string depth = sox.at("Bit-depth").at(c);
        EXPECT_EQ(window->getValueText(static_cast<int>(c), PStatisticsWindow::resolutionRow),
                  depth.substr(depth.find('/') + 1) + " Bit");
    }
}

// 16- and 24-bit files of a loud and a quiet 1 kHz sine: the extremes, the offset, the loudest
// window and the resolution as sox stats gives them, the resolution as its "Bit-depth" (its
// second number, the bits the samples use). (The quietest window is compared on a file made
// for it, above: sox's running window starts at the file's start.)
TEST_F(StatisticsRunTest, FiguresOf16And24BitFilesEqualSoxStatsPeer) {
    for (const int depth : { 16, 24 }) {
        SCOPED_TRACE(std::to_string(depth) + " bits");
        const std::string path =
            sox("sine" + std::to_string(depth) + ".wav", "-n -r 44100 -b " + std::to_string(depth) + " -c 2",
                "synth 1 sine 1000 sine 1000 remix 1v0.5 2v0.001");
        const auto sox = soxStats(path, 2);
        ASSERT_EQ(sox.count("Bit-depth"), 1u) << "sox stats did not answer";
        bool succeeded = false;
        PStatisticsWindow* window = analyse(path, succeeded);
        ASSERT_TRUE(succeeded);
        ASSERT_NE(window, nullptr);
        const std::vector<PStatisticsResult>& ours = statistics->getResults();
        ASSERT_EQ(ours.size(), 2u);
        // Within a step of the depth, or of the six decimals sox prints.
        const double step = std::max(std::ldexp(1.0, 1 - depth), 1e-6);
        for (std::size_t c = 0; c < 2; ++c) {
            const auto figure = [&](const char* key) { return std::stod(sox.at(key).at(c)); };
            EXPECT_NEAR(ours[c].minimum, figure("Min level"), step) << c;
            EXPECT_NEAR(ours[c].maximum, figure("Max level"), step) << c;
            EXPECT_NEAR(ours[c].dcOffset, figure("DC offset"), 1e-5) << c;
            EXPECT_NEAR(ours[c].largestRmsPower, figure("RMS Pk dB"), 0.015) << c;
            const std::string bits = sox.at("Bit-depth").at(c);
            EXPECT_EQ(bits.substr(bits.find('/') + 1), std::to_string(depth)) << "sox: " << bits;
            EXPECT_EQ(window->getValueText(static_cast<int>(c), PStatisticsWindow::resolutionRow),
                      bits.substr(bits.find('/') + 1) + " Bit");
        }
    }
}
