// The spectrogram: frame sizes and resolutions, level bytes and palettes,
// columns kept and read, the settings view's steps, a sine's brightest row
// against numpy, and a run on a clip opening its window.

#include "audio/PAudioClip.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "audioprocess/PAudioWork.h"
#include "audioprocess/analysis/MSpectroView.h"
#include "audioprocess/analysis/PSpectrogram.h"
#include "audioprocess/analysis/PSpectrogramDisplayView.h"
#include "audioprocess/analysis/PSpectrogramProcessor.h"
#include "audioprocess/analysis/PSpectrogramView.h"
#include "collect/FSharedHolder.h"
#include "engine/tests/ScipyPeer.h"
#include "gui/values/UIntValue.h"
#include "gui/windows/UDocWindow.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <vector>

namespace {

// The display a run opened without a window, kept for the test to read.
FSharedHolder<PSpectrogramDisplayView> made;

PSpectrogramDisplayView* makeBareDisplay(int bins, double frequencyResolution, double timeResolution) {
    made.reset(new PSpectrogramDisplayView(URect(0, 0, 420, 220), bins, frequencyResolution, timeResolution));
    return made.get();
}

std::vector<float> spectrogramTone(double hertz, int frames) {
    std::vector<float> samples(static_cast<std::size_t>(frames));
    for (int n = 0; n < frames; ++n)
        samples[static_cast<std::size_t>(n)] =
            static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * hertz * n / 44100.0));
    return samples;
}

// Columns of a run of the samples, in blocks of the size.
const MSpectroView* runThrough(const std::vector<float>& samples, int block, PSpectrogramSettings settings = {},
                               int* answer = nullptr) {
    made.reset();
    PAudioWork work;
    work.setLength(static_cast<std::int64_t>(samples.size()));
    {
        PSpectrogramProcessor processor(&work, settings, 44100.0, &makeBareDisplay);
        std::vector<float> buffer;
        for (std::size_t done = 0; done < samples.size(); done += static_cast<std::size_t>(block)) {
            const std::size_t count = std::min(samples.size() - done, static_cast<std::size_t>(block));
            buffer.assign(samples.begin() + static_cast<std::ptrdiff_t>(done),
                          samples.begin() + static_cast<std::ptrdiff_t>(done + count));
            processor.setPosition(static_cast<std::int64_t>(done));
            const int said = processor.process(buffer.data(), static_cast<int>(count));
            if (answer) *answer = said;
            if (said != PAudioBlockProcessor::goOn) break;
        }
    }
    return made ? made->getPicture() : nullptr;
}

class SpectrogramTest : public WindowTest {
protected:
    void TearDown() override {
        made.reset();
        WindowTest::TearDown();
    }
};

}  // namespace

TEST_F(SpectrogramTest, DefaultsAt44100GiveTheirResolutionsAndBins) {
    PAudioWork work;
    PSpectrogramProcessor processor(&work, PSpectrogramSettings {}, 44100.0, &makeBareDisplay);
    EXPECT_NEAR(processor.getFrequencyResolution(), 43.07, 0.005);
    EXPECT_NEAR(processor.getTimeResolution(), 2.90, 0.005);
    EXPECT_EQ(processor.getHop(), 128);
    EXPECT_EQ(processor.getBinCount(), 512);
    PSpectrogramSettings low;
    low.maxFrequency = 1000;
    EXPECT_EQ(PSpectrogramProcessor(&work, low, 44100.0, &makeBareDisplay).getBinCount(), 23);

    struct Case {
        std::int32_t size, overlap, maxFrequency;
        double rate;
        int expectedSize, expectedOverlap, expectedBins;
    };
    // Stored values the view would not give: sizes round to a power of two in
    // 64 .. 4096, the overlap stays below the size, bins stop at N/2.
    for (const Case c :
         { Case { 1000, 896, 22050, 44100.0, 1024, 896, 512 }, Case { 100000, 0, 22050, 44100.0, 4096, 0, 2048 },
           Case { 16, 8, 22050, 44100.0, 64, 8, 32 }, Case { 1024, 5000, 22050, 44100.0, 1024, 1023, 512 },
           Case { 1024, 0, 22050, 32000.0, 1024, 0, 512 } }) {
        PSpectrogramSettings settings;
        settings.fftSize = c.size;
        settings.overlap = c.overlap;
        settings.maxFrequency = c.maxFrequency;
        PSpectrogramProcessor odd(&work, settings, c.rate, &makeBareDisplay);
        EXPECT_EQ(odd.getSize(), c.expectedSize) << c.size;
        EXPECT_EQ(odd.getOverlap(), c.expectedOverlap) << c.size;
        EXPECT_EQ(odd.getBinCount(), c.expectedBins) << c.size;
    }
}

TEST_F(SpectrogramTest, LevelBytesPalettesAndKeptRows) {
    EXPECT_EQ(MSpectroView::levelOf(100.0f), 255);
    EXPECT_EQ(MSpectroView::levelOf(1000.0f), 255);
    EXPECT_EQ(MSpectroView::levelOf(0.001f), 0);
    EXPECT_EQ(MSpectroView::levelOf(0.0f), 0);
    EXPECT_EQ(MSpectroView::levelOf(-1.0f), 0);
    EXPECT_EQ(MSpectroView::levelOf(1.0f), 153);

    MSpectroView view(URect(0, 0, 400, 200), 0, 512, 43.07, 2.9, 3, false);
    EXPECT_EQ(view.paletteEntry(0), 0);
    EXPECT_EQ(view.paletteEntry(169), 0);
    EXPECT_EQ(view.paletteEntry(170), 1);
    EXPECT_EQ(view.paletteEntry(254), 1);
    EXPECT_EQ(view.paletteEntry(255), 2);
    view.setNumberOfColors(10);
    EXPECT_EQ(view.paletteEntry(49), 0);
    EXPECT_EQ(view.paletteEntry(50), 1);
    EXPECT_EQ(view.paletteEntry(255), 9);
    EXPECT_EQ(view.paletteColor(9), 1) << "white for the loudest grey";
    view.setColorMode(true);
    EXPECT_EQ(view.paletteColor(0), 14);

    std::vector<float> rising(512);
    for (std::size_t i = 0; i < rising.size(); ++i)
        rising[i] = std::pow(10.0f, (static_cast<float>(i) / 512 * 100 - 60) / 20);
    ASSERT_TRUE(view.addColumn(rising.data(), 512));
    const auto& kept = view.getColumn(0);
    ASSERT_EQ(kept.size(), 256u);
    EXPECT_EQ(kept[1], MSpectroView::levelOf(rising[2])) << "every second value of 512";
    EXPECT_EQ(kept[255], MSpectroView::levelOf(rising[510]));
    ASSERT_TRUE(view.addColumn(rising.data(), 300));
    EXPECT_EQ(view.getColumn(1)[255], MSpectroView::levelOf(rising[255])) << "the first 256 of 300";
    EXPECT_EQ(view.readoutAt(UPoint(5, 5)), "--- Hz / --- s / --- dB") << "the margin";
}

TEST_F(SpectrogramTest, TheSizeBoxStepsByOctavesAndTheOverlapStaysWithinHalf) {
    EXPECT_EQ(PSpectrogramView::steppedSize(1025, 1024), 2048);
    EXPECT_EQ(PSpectrogramView::steppedSize(1023, 1024), 512);
    EXPECT_EQ(PSpectrogramView::steppedSize(3000, 1024), 1024);
    PSpectrogramSettings settings;
    auto* view = new PSpectrogramView(&settings);
    FSharedHolder<PSpectrogramView> holder(view);
    view->getOverlapValue()->setValue(900);
    pump();
    EXPECT_EQ(view->getOverlapValue()->getValue(), 512);
    EXPECT_EQ(settings.overlap, 896) << "stored only when the dialog takes the values";
}

TEST_F(SpectrogramTest, FramesRunOnAcrossBlocks) {
    const std::vector<float> tone = spectrogramTone(1000.0, 44100);
    const MSpectroView* whole = runThrough(tone, 16384);
    ASSERT_NE(whole, nullptr);
    const std::size_t columns = whole->getColumnCount();
    // The first frame holds half a frame of the range; then one per hop of 128.
    EXPECT_EQ(columns, (44100 - 512) / 128);
    const std::vector<std::uint8_t> middle = whole->getColumn(columns / 2);
    const MSpectroView* small = runThrough(tone, 2000);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->getColumnCount(), columns) << "short blocks carry their partial hop";
    EXPECT_EQ(small->getColumn(columns / 2), middle);

    int answer = -1;
    EXPECT_EQ(runThrough(std::vector<float>(500, 0.1f), 16384, {}, &answer), nullptr);
    EXPECT_EQ(answer, PAudioBlockProcessor::failed) << "a first block shorter than a frame";
}

TEST_F(SpectrogramTest, ASinesBrightestRowIsNumpysPeakBinPeer) {
    if (!scipypeer::interpreterPresent()) GTEST_SKIP() << "no python3 with numpy";
    constexpr double hertz = 3100.0;
    PSpectrogramSettings settings;
    settings.maxFrequency = 11025;  // 256 bins: every row one bin
    const MSpectroView* picture = runThrough(spectrogramTone(hertz, 44100), 16384, settings);
    ASSERT_NE(picture, nullptr);
    const auto& column = picture->getColumn(picture->getColumnCount() / 2);
    const int brightest = static_cast<int>(std::max_element(column.begin(), column.end()) - column.begin());
    std::ostringstream program;
    program << "import numpy\nn = numpy.arange(1024)\nx = 0.5 * numpy.sin(2 * numpy.pi * " << hertz
            << " * (n + 20000) / 44100.0)\nw = 0.54 - 0.46 * numpy.cos(2 * numpy.pi * n / 1023)\n"
               "print(int(numpy.argmax(numpy.abs(numpy.fft.rfft(w * x))[:256])))";
    const std::vector<double> answer = scipypeer::numbersPrintedBy(program.str());
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(brightest, static_cast<int>(answer[0]));
}

TEST_F(SpectrogramTest, ARunOnAClipOpensTheSpectrogramWindow) {
    registerAudioHandlers();
    PSpectrogram::seedDefaults();
    testsupport::TemporaryFolder folder;
    const std::string path = folder.file("sweep.wav");
    testsupport::runCommand("sox -D -n -r 44100 -b 16 -c 2 '" + path + "' synth 1 sine 200-8000 2>&1");
    FSharedHolder<PAudioClip> clip(new PAudioClip(nativePath(path).get()));
    FSharedHolder<PSpectrogram> spectrogram(new PSpectrogram);
    EXPECT_EQ(spectrogram->getSettings().overlap, 896) << "the seeded settings";
    spectrogram->setSource(clip.get());
    spectrogram->setLength(clip->getFrameCount());
    ASSERT_TRUE(spectrogram->analyze());
    pump();
    UDocWindow* window = nullptr;
    for (UWindow* open : desktop->getAllWindows())
        if (auto* document = dynamic_cast<UDocWindow*>(open); document && document->getTitle() == "Spectrogram")
            window = document;
    ASSERT_NE(window, nullptr);
    auto* display = dynamic_cast<PSpectrogramDisplayView*>(window->findInSubtree(
        [](UView* view, void*) { return dynamic_cast<PSpectrogramDisplayView*>(view) != nullptr; }, nullptr));
    ASSERT_NE(display, nullptr);
    const MSpectroView* picture = display->getPicture();
    EXPECT_EQ(picture->getColumnCount(), (44100u - 512) / 128);
    // The sweep climbs: the brightest row of a late column lies above an early one's.
    const auto peakRow = [&](std::size_t index) {
        const auto& column = picture->getColumn(index);
        return std::max_element(column.begin(), column.end()) - column.begin();
    };
    EXPECT_GT(peakRow(picture->getColumnCount() * 9 / 10), peakRow(picture->getColumnCount() / 10));
}
