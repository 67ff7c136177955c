// The spectrum analyser: windows and sums of a run, the settings view's size
// steps, the result window's ranges and curves, the graph's marks and
// read-out, and whole runs on sox files opening or reusing the window.

#include "audio/PAudioClip.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "audioprocess/PAudioWork.h"
#include "audioprocess/analysis/PCurveDisplay.h"
#include "audioprocess/analysis/PCurveGridView.h"
#include "audioprocess/analysis/PFftCompute.h"
#include "audioprocess/analysis/PFftComputeProcessor.h"
#include "audioprocess/analysis/PFftDisplayView.h"
#include "audioprocess/analysis/PFftView.h"
#include "audioprocess/analysis/PSpectrumScale.h"
#include "collect/FSharedHolder.h"
#include "engine/MLinearInterpolator.h"
#include "engine/MPoint.h"
#include "gui/windows/UDocWindow.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

struct Spectra {
    std::vector<float> first;
    std::vector<float> second;
    double binWidth { 0.0 };
    std::int64_t windows { 0 };
};

// A mono run of the samples through a processor, blocks of N frames as the framework reads them.
Spectra run(const std::vector<float>& samples, PFftSettings settings) {
    PAudioWork work;
    work.setLength(static_cast<std::int64_t>(samples.size()));
    Spectra result;
    PFftComputeProcessor processor(
        &work, settings, 44100.0, [&](const std::vector<float>& first, const std::vector<float>& second, double width) {
            result.first = first;
            result.second = second;
            result.binWidth = width;
        });
    std::vector<float> block;
    const int size = processor.getBlockSize();
    for (std::size_t done = 0; done < samples.size(); done += static_cast<std::size_t>(size)) {
        const std::size_t count = std::min(samples.size() - done, static_cast<std::size_t>(size));
        block.assign(samples.begin() + static_cast<std::ptrdiff_t>(done),
                     samples.begin() + static_cast<std::ptrdiff_t>(done + count));
        processor.setPosition(static_cast<std::int64_t>(done));
        const int answer = processor.process(block.data(), static_cast<int>(count));
        if (answer != PAudioBlockProcessor::goOn) break;
    }
    result.windows = processor.getWindowsDone();
    return result;
}

std::vector<float> sineAtBin(int bin, int size, int frames, float amplitude) {
    std::vector<float> samples(static_cast<std::size_t>(frames));
    for (int n = 0; n < frames; ++n)
        samples[static_cast<std::size_t>(n)] =
            amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * bin * n / size));
    return samples;
}

}  // namespace

TEST(SpectrumAnalyzer, WindowsOfASecondAtTheDefaultSizeAndOverlap) {
    PAudioWork work;
    work.setLength(44100);
    PFftComputeProcessor processor(&work, PFftSettings {}, 44100.0, nullptr);
    EXPECT_NEAR(processor.getBinWidth(), 10.7666, 1e-4);
    EXPECT_EQ(processor.getHop(), 3584);
    EXPECT_EQ(processor.getWindowsTotal(), 12);
    EXPECT_EQ(processor.getBlockSize(), 4096);

    const Spectra spectra = run(std::vector<float>(44100, 0.1f), PFftSettings {});
    EXPECT_EQ(spectra.windows, 12);
    EXPECT_EQ(spectra.first.size(), 2047u) << "bins 1 .. N/2 - 1";

    PFftSettings wide;
    wide.overlap = 9000;
    PFftComputeProcessor clamped(&work, wide, 44100.0, nullptr);
    EXPECT_GT(clamped.getHop(), 0) << "an overlap of a whole window or more still moves on";
}

TEST(SpectrumAnalyzer, ASineAtABinAveragesHalfTheSizeTimesItsAmplitude) {
    constexpr int size = 1024;
    constexpr int bin = 64;
    constexpr float amplitude = 0.5f;
    struct Case {
        std::int32_t method;
        double factor;
    };
    for (const Case c : { Case { 0, 1.0 }, Case { 1, std::sqrt(2.0) }, Case { 2, 1.0 } }) {
        PFftSettings settings;
        settings.size = size;
        settings.overlap = 0;
        settings.window = 0;
        settings.normalized = 0;
        settings.method = c.method;
        const Spectra spectra = run(sineAtBin(bin, size, 8 * size, amplitude), settings);
        ASSERT_EQ(spectra.first.size(), static_cast<std::size_t>(size / 2 - 1));
        EXPECT_NEAR(spectra.first[bin - 1], size / 2 * amplitude * c.factor, 0.01) << "method " << c.method;
        EXPECT_LT(spectra.first[bin + 9], 0.01) << "method " << c.method;
    }
    PFftSettings normalized;
    normalized.size = size;
    const Spectra spectra = run(sineAtBin(bin, size, 8 * size, amplitude), normalized);
    EXPECT_EQ(*std::max_element(spectra.first.begin(), spectra.first.end()), 1.0f);
    const Spectra silent = run(std::vector<float>(8 * size, 0.0f), normalized);
    EXPECT_EQ(*std::max_element(silent.first.begin(), silent.first.end()), 0.0f) << "zero sums stay zero";
    PFftSettings tooLong;
    tooLong.size = 8192;
    EXPECT_TRUE(run(std::vector<float>(4000, 0.5f), tooLong).first.empty()) << "a range shorter than N shows nothing";
}

TEST(SpectrumAnalyzer, TheSizeBoxStepsByOctavesAndTypedSizesSnap) {
    EXPECT_EQ(PFftView::snappedSize(4097, 4096), 8192);
    EXPECT_EQ(PFftView::snappedSize(4095, 4096), 2048);
    EXPECT_EQ(PFftView::snappedSize(3000, 4096), 4096);
    EXPECT_EQ(PFftView::snappedSize(2800, 4096), 2048);
}

TEST(SpectrumAnalyzer, GraphMarksLabelsAndReadout) {
    std::vector<std::string> labels;
    for (const auto& mark : PSpectrumScale::linearMarks(0, 22050)) labels.push_back(mark.label);
    ASSERT_EQ(labels.size(), 23u);
    EXPECT_EQ(labels.front(), "0");
    EXPECT_EQ(labels[1], "1k");
    EXPECT_EQ(labels.back(), "22k");
    labels.clear();
    for (const auto& mark : PSpectrumScale::linearMarks(300, 1400)) labels.push_back(mark.label);
    EXPECT_EQ(labels, (std::vector<std::string> { "500", "750", "1k", "1.25k" }));
    EXPECT_EQ(PSpectrumScale::linearStep(900), 100) << "a span of 1000 Hz or less steps by 100";
    EXPECT_EQ(PSpectrumScale::frequencyLabel(1250), "1.25k");
    EXPECT_EQ(PSpectrumScale::frequencyLabel(1500), "1.5k");
    std::vector<std::string> levels;
    for (int g = 0; g <= 5; ++g) levels.push_back(PSpectrumScale::levelLabel((5 - g) * 0.2));
    EXPECT_EQ(levels, (std::vector<std::string> { "1.0", "0.8", "0.6", "0.4", "0.2", "0" }));
    EXPECT_EQ(PSpectrumScale::readout("", 440.0, 0.5, 0.0, false, true, false), "key= A4, 0.50, D=0.500");
    EXPECT_EQ(PSpectrumScale::readout("", 261.63, 0.5, 0.5, false, true, false), "key= C4, 0.50, D=0");
    EXPECT_EQ(PSpectrumScale::readout("L,", 1000.4, -INFINITY, 0.0, true, false, false), "L, 1000Hz, -oodB, D=-oodB");
    EXPECT_EQ(PSpectrumScale::readout("R,", 99.5, -6.0, -3.0, true, false, true), "R, 100Hz, -6.0dB, D=0.00dB");
}

namespace {

class SpectrumWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        registerAudioHandlers();
        PFftCompute::seedDefaults();
    }
    // Runs a new analysis as the user would; a mode other than -2 replaces the stored one.
    PFftCompute* analyse(const std::string& path, std::int32_t mode = -2) {
        clip.reset(new PAudioClip(nativePath(path).get()));
        analyzer.reset(new PFftCompute);
        if (mode != -2) analyzer->getSettings().mode = mode;
        analyzer->setSource(clip.get());
        analyzer->setStart(0);
        analyzer->setLength(clip->getFrameCount());
        EXPECT_TRUE(analyzer->analyze());
        pump();
        return analyzer.get();
    }
    static PFftDisplayView* displayOf(UDocWindow* window) {
        return window
                   ? dynamic_cast<PFftDisplayView*>(window->findInSubtree(
                         [](UView* view, void*) { return dynamic_cast<PFftDisplayView*>(view) != nullptr; }, nullptr))
                   : nullptr;
    }
    std::string sox(const std::string& name, const std::string& format, const std::string& effects) const {
        testsupport::runCommand("sox -D -n " + format + " '" + folder.file(name) + "' " + effects + " 2>&1");
        return folder.file(name);
    }
    testsupport::TemporaryFolder folder;
    FSharedHolder<PAudioClip> clip;
    FSharedHolder<PFftCompute> analyzer;
};

}  // namespace

TEST_F(SpectrumWindowTest, TheResultViewKeepsItsRangeWithinTheData) {
    std::vector<float> values(2047, 0.5f);
    auto* view = new PFftDisplayView(URect(0, 0, 430, 280), values.data(), nullptr, 2047, 44100.0 / 4096);
    FSharedHolder<PFftDisplayView> holder(view);
    EXPECT_EQ(view->getTopFrequency(), 22050);
    EXPECT_EQ(view->getMaximumFrequency(), 22050);
    MLinearInterpolator* curve = view->getFirstCurve();
    ASSERT_EQ(curve->getPointCount(), 2048);
    EXPECT_EQ(curve->getPoint(0)->x, 0.0);
    EXPECT_EQ(static_cast<int>(curve->getPoint(2047)->x), 22039);
    EXPECT_EQ(view->getPrecisionText(), "Precision: 10.77Hz");

    view->setMinimumFrequency(22000);
    pump();
    EXPECT_EQ(view->getMinimumFrequency(), 21800);
    EXPECT_EQ(view->getMaximumFrequency(), 22050);
    view->setMinimumFrequency(0);
    view->setMaximumFrequency(100);
    pump();
    EXPECT_EQ(view->getMaximumFrequency(), 250);
    EXPECT_EQ(view->getMinimumFrequency(), 0);
    EXPECT_NEAR(curve->getPoint(curve->getPointCount() - 1)->x, 24 * 44100.0 / 4096, 1e-6) << "curves follow the range";

    view->setLogFrequency(true);
    pump();
    EXPECT_EQ(curve->getPoint(0)->x, 0.0) << "below 15.625 Hz the curve starts at x 0";
    EXPECT_GT(curve->getPoint(1)->x * 1.0, 0.0);
    view->setDecibels(true);
    pump();
    EXPECT_NEAR(curve->getPoint(1)->y, 20 * std::log10(0.5), 1e-6);
}

// A peak one bin wide keeps its height on the graph at any range: at the full range, with
// five bins to a pixel column and more, the column of the peak shows 1.0, the largest value.
TEST_F(SpectrumWindowTest, APeakNarrowerThanAColumnIsDrawnAtItsHeight) {
    const double binWidth = 44100.0 / 4096;
    for (const int peak : { 30, 31, 464, 1500 }) {
        SCOPED_TRACE("peak at bin index " + std::to_string(peak));
        std::vector<float> values(2047, 0.01f);
        values[static_cast<std::size_t>(peak)] = 1.0f;
        auto* view = new PFftDisplayView(URect(0, 0, 430, 280), values.data(), nullptr, 2047, binWidth);
        FSharedHolder<PFftDisplayView> holder(view);
        PCurveGridView* grid = view->getGraph()->getGrid();
        grid->takeRanges();
        ASSERT_EQ(grid->getYMax(), 1.0);
        const std::vector<double> levels = grid->columnLevels(view->getFirstCurve());
        ASSERT_EQ(static_cast<int>(levels.size()), grid->getWidth());
        const auto highest = std::max_element(levels.begin(), levels.end());
        EXPECT_EQ(*highest, 1.0);
        // The column nearest the peak's frequency.
        const double column = (peak + 1) * binWidth / grid->getXMax() * (grid->getWidth() - 1);
        EXPECT_NEAR(static_cast<double>(highest - levels.begin()), column, 0.5);
        EXPECT_EQ(std::count(levels.begin(), levels.end(), 1.0), 1) << "one column holds it";
    }
}

TEST_F(SpectrumWindowTest, ARunOpensItsWindowAndAnActiveWindowTakesTheNext) {
    const std::string stereo = sox("stereo.wav", "-r 44100 -b 16 -c 2", "synth 1 sine 1000 sine 3000");
    PFftCompute* first = analyse(stereo);
    EXPECT_EQ(first->getSettings().mode, PFftSettings::leftChannel) << "the seeded mode";
    UDocWindow* window = first->getResultWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getTitle(), "Spectrum Analyzer with Left Channel - \"stereo\"");
    PFftDisplayView* display = displayOf(window);
    ASSERT_NE(display, nullptr);
    MLinearInterpolator* curve = display->getFirstCurve();
    double peakHertz = 0.0;
    double peak = -1.0;
    for (int i = 0; i < curve->getPointCount(); ++i)
        if (curve->getPoint(i)->y > peak) {
            peak = curve->getPoint(i)->y;
            peakHertz = curve->getPoint(i)->x;
        }
    EXPECT_NEAR(peakHertz, 1000.0, 11.0) << "the left channel's tone";
    EXPECT_FLOAT_EQ(static_cast<float>(peak), 1.0f) << "normalised";

    display->setActive(true);
    PFftCompute* second = analyse(stereo, PFftSettings::monoSource);
    EXPECT_EQ(second->getSettings().mode, PFftSettings::bothChannels) << "a stereo source never runs as mono";
    EXPECT_EQ(second->getResultWindow(), window) << "the active window takes the run";
    EXPECT_EQ(window->getTitle(), "Spectrum Analyzer with Stereo Channels - \"stereo\"");
    EXPECT_NE(display->getSecondCurve(), nullptr);

    display->setActive(false);
    const std::string mono = sox("mono.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 440");
    PFftCompute* third = analyse(mono, PFftSettings::bothChannels);
    EXPECT_EQ(third->getSettings().mode, PFftSettings::monoSource);
    EXPECT_NE(third->getResultWindow(), window) << "an inactive window is left alone";
}
