// Peak columns of waveform images: aggregation of stored peaks in maximum and
// pick mode, the sample scan below one peak per column, readiness, and the
// work requests an image posts to itself.

#include "audio/PAudioImage.h"
#include "audio/PImageWorkerThread.h"
#include "audio/tests/AudioImageFixtures.h"
#include "audiofile/PeakFilePaths.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "storage/FNPath.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes columnsOf(PAudioImage& image, std::int64_t startColumn, int count, double f, bool pick = false) {
    Bytes buffer(static_cast<std::size_t>(image.getBufferSize(count)), 0xEE);
    const bool filled = pick ? image.pickPeakColumns(buffer.data(), startColumn, count, f)
                             : image.getPeakColumns(buffer.data(), startColumn, count, f);
    return filled ? buffer : Bytes {};
}

Bytes storedPair(const PAudioImage& image, std::int64_t peak, int channel) {
    const std::uint8_t* pair = image.getPeakData()->pairAt(peak * image.getChannelCount() + channel);
    return { pair[0], pair[1] };
}

Bytes maxOf(const Bytes& a, const Bytes& b) {
    return { std::max(a[0], b[0]), std::max(a[1], b[1]) };
}

TEST(PAudioImageColumns, BuffersHoldOnePairPerChannelAndColumn) {
    auto stream = memoryStream(3, distinctPeaks(3, 300));
    PAudioImage image(stream.get(), nullptr, false);
    EXPECT_EQ(image.getColumnSize(), 6);
    EXPECT_EQ(image.getBufferSize(10), 60);
    EXPECT_EQ(PAudioImage().getChannelCount(), 0);
    Bytes none(6);
    EXPECT_FALSE(PAudioImage().getPeakColumns(none.data(), 0, 1, 256.0)) << "no peak data";
}

TEST(PAudioImageColumns, MaximumModeAlignsEachColumnToAnEvenPeak) {
    auto stream = memoryStream(1, distinctPeaks(1, 256 * 40));
    auto image = builtImage(stream.get());
    // f = 512, column 1: position 2, aligned 2, k = trunc(4 - 2 + 0.5) = 2: peaks 2 and 3.
    EXPECT_EQ(columnsOf(*image, 1, 1, 512.0), maxOf(storedPair(*image, 2, 0), storedPair(*image, 3, 0)));
    struct Case {
        const char* name;
        std::int64_t startColumn;
        double f;
        std::vector<std::int64_t> peaks;  // maximum over these
    };
    const std::vector<Case> cases {
        { "one peak per column, odd start rounds down", 3, 256.0, { 2, 3 } },
        { "one peak per column, even start", 4, 256.0, { 4 } },
        { "f = 768 from column 1: position 3, aligned 2, k = trunc(6 - 2 + 0.5)", 1, 768.0, { 2, 3, 4, 5 } },
        { "f = 300 column 5: position 5.86, aligned 4, k = trunc(7.03 - 4 + 0.5)", 5, 300.0, { 4, 5, 6 } },
    };
    for (const auto& c : cases) {
        Bytes expected { 0, 0 };
        for (const std::int64_t p : c.peaks) expected = maxOf(expected, storedPair(*image, p, 0));
        EXPECT_EQ(columnsOf(*image, c.startColumn, 1, c.f), expected) << c.name;
    }
}

TEST(PAudioImageColumns, NegativeAndPastTheEndColumnsAreZeroInBothModes) {
    auto stream = memoryStream(2, distinctPeaks(2, 256 * 6));
    auto image = builtImage(stream.get());
    for (const bool pick : { false, true }) {
        EXPECT_EQ(columnsOf(*image, -2, 1, 256.0, pick), Bytes(4, 0)) << "aligned index negative, pick " << pick;
        EXPECT_EQ(columnsOf(*image, 6, 3, 256.0, pick), Bytes(12, 0)) << "past the last entry, pick " << pick;
        // f = 512 from column 2: peaks 4 and 5 exist, the columns after them do not.
        const Bytes lastAndBeyond = columnsOf(*image, 2, 3, 512.0, pick);
        EXPECT_NE(Bytes(lastAndBeyond.begin(), lastAndBeyond.begin() + 4), Bytes(4, 0)) << "pick " << pick;
        EXPECT_EQ(Bytes(lastAndBeyond.begin() + 4, lastAndBeyond.end()), Bytes(8, 0)) << "pick " << pick;
    }
}

TEST(PAudioImageColumns, PickModeReadsOnePeakPerColumnAndChannel) {
    auto stream = memoryStream(2, distinctPeaks(2, 256 * 64));
    auto image = builtImage(stream.get());
    // f = 2048: step 8, half 4; column 3 starts at peak 24: the pick is peak 28.
    const Bytes column = columnsOf(*image, 3, 1, 2048.0, true);
    EXPECT_EQ(Bytes(column.begin(), column.begin() + 2), storedPair(*image, 28, 0));
    EXPECT_EQ(Bytes(column.begin() + 2, column.end()), storedPair(*image, 28, 1));
    // Below one peak per column pick mode still reads stored peaks, never samples.
    image->getPeakData()->setPair(2 * 2, 99, 98);
    // f = 200, column 3: position 2.34, aligned peak 2, half 0.
    const Bytes fine = columnsOf(*image, 3, 1, 200.0, true);
    EXPECT_EQ(Bytes(fine.begin(), fine.begin() + 2), (Bytes { 99, 98 }));
}

TEST(PAudioImageColumns, BelowOnePeakPerColumnMaximumModeScansTheSamples) {
    auto stream = memoryStream(1, distinctPeaks(1, 256 * 8));
    auto image = builtImage(stream.get());
    // A stored pair nobody's samples have tells which source a column came from.
    for (std::int64_t p = 0; p < 8; ++p) image->getPeakData()->setPair(p, 7, 7);
    EXPECT_EQ(columnsOf(*image, 2, 1, 256.0), (Bytes { 7, 7 })) << "f = 256: stored peaks";
    EXPECT_NE(columnsOf(*image, 2, 1, 255.9), (Bytes { 7, 7 })) << "f = 255.9: samples";
    EXPECT_EQ(columnsOf(*image, 0, 1, 0.999), Bytes {}) << "below one frame per column: no columns";
}

TEST(PAudioImageColumns, TheSampleScanMatchesAFrameByFrameMaximum) {
    std::mt19937 random(45);
    std::uniform_int_distribution<int> sample(-32768, 32767);
    const int channels = 3;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(channels * 100000));
    for (auto& s : samples) s = static_cast<std::int16_t>(sample(random));
    samples[3 * channels + 1] = -32768;
    auto stream = memoryStream(channels, samples);
    auto image = builtImage(stream.get());
    struct Case {
        const char* name;
        std::int64_t startColumn;
        int count;
        double f;
    };
    const std::vector<Case> cases {
        { "one frame per column", 0, 40, 1.0 },
        { "fractional, neighbours share a frame", 11, 300, 3.7 },
        { "blocks reread across the stream", 3, 420, 200.5 },
        { "columns running past the end", 490, 20, 203.0 },
    };
    for (const auto& c : cases) {
        const Bytes got = columnsOf(*image, c.startColumn, c.count, c.f);
        ASSERT_EQ(got.size(), static_cast<std::size_t>(c.count * channels * 2)) << c.name;
        for (int i = 0; i < c.count; ++i) {
            const auto first = static_cast<std::int64_t>(c.f * static_cast<double>(c.startColumn + i));
            const Bytes expected = scannedColumn(samples, channels, first, static_cast<std::int64_t>(std::ceil(c.f)));
            ASSERT_EQ(Bytes(got.begin() + i * channels * 2, got.begin() + (i + 1) * channels * 2), expected)
                << c.name << ", column " << i;
        }
    }
    EXPECT_EQ(columnsOf(*image, 3, 1, 1.0)[3], 255) << "-32768 counts as 32767";
}

// One to eight channels over three blocks of pairs (block ends fall inside a
// peak's channels), the pairs random with their two halves apart: every
// column, in both modes, is the maximum of the stored pairs it covers, read
// one by one. The steps are exact in binary, so that column positions need no
// rounding; the wide ones take many pairs per column and channel at once.
TEST(PAudioImageColumns, ColumnsAcrossBlocksAreTheMaximumOfTheirStoredPairs) {
    const std::int64_t pairsWanted = 72000;
    std::mt19937 random(73);
    std::uniform_int_distribution<int> byte(0, 255);
    struct Case {
        const char* name;
        double step;  // peaks per column
        std::int64_t startColumn;
        bool pick;
    };
    const std::vector<Case> cases {
        { "two and a half peaks per column", 2.5, 0, false },
        { "seven and a quarter, from an odd column", 7.25, 3, false },
        { "just over one", 1.171875, 1, false },
        { "thirty-seven and a half", 37.5, 2, false },
        { "pick, eight per column", 8.0, 0, true },
        { "pick, two and a half", 2.5, 5, true },
    };
    for (const int channels : { 1, 2, 3, 8 }) {
        const std::int64_t peakCount = pairsWanted / channels;
        auto stream = memoryStream(channels, distinctPeaks(channels, 256 * peakCount));
        auto image = builtImage(stream.get());
        const std::int64_t pairs = image->getPeakData()->getPairCount();
        ASSERT_GT(static_cast<std::size_t>(pairs) * 2, 2 * static_cast<std::size_t>(AudioImage::maxBlockBytes));
        for (std::int64_t index = 0; index < pairs; ++index)
            image->getPeakData()->setPair(index, static_cast<std::uint8_t>(byte(random)),
                                          static_cast<std::uint8_t>(byte(random)));
        for (const auto& c : cases) {
            const int count =
                static_cast<int>(static_cast<double>(peakCount) / c.step) - static_cast<int>(c.startColumn) + 2;
            const Bytes got = columnsOf(*image, c.startColumn, count, c.step * 256.0, c.pick);
            ASSERT_EQ(got.size(), static_cast<std::size_t>(count * channels * 2)) << c.name;
            const std::int64_t half = static_cast<std::int64_t>(std::ceil(c.step) * 0.5);
            for (int i = 0; i < count; ++i) {
                const double position = static_cast<double>(c.startColumn + i) * c.step;
                const auto p = static_cast<std::int64_t>(position);
                const std::int64_t aligned = p - (p & 1);
                const std::int64_t first = c.pick ? aligned + half : aligned;
                const std::int64_t covered =
                    c.pick ? 1 : static_cast<std::int64_t>(position + c.step - static_cast<double>(aligned) + 0.5);
                for (int channel = 0; channel < channels; ++channel) {
                    Bytes expected { 0, 0 };
                    for (std::int64_t peak = first; peak < first + covered; ++peak)
                        if (peak * channels + channel < pairs)
                            expected = maxOf(expected, storedPair(*image, peak, channel));
                    const auto at = got.begin() + (i * channels + channel) * 2;
                    ASSERT_EQ(Bytes(at, at + 2), expected)
                        << channels << " channels, " << c.name << ", column " << i << ", channel " << channel;
                }
            }
        }
    }
}

TEST(PAudioImageColumns, ARangeIsSpreadOverTheColumns) {
    auto stream = memoryStream(1, distinctPeaks(1, 256 * 40));
    auto image = builtImage(stream.get());
    Bytes range(20);
    ASSERT_TRUE(image->getPeakColumnsForRange(range.data(), 5120, 5120, 10));
    EXPECT_EQ(range, columnsOf(*image, 10, 10, 512.0)) << "f = 512, start column 5120 / 512";
    EXPECT_FALSE(image->getPeakColumnsForRange(range.data(), 0, 9, 10)) << "below one frame per column";
}

TEST(PAudioImageReadiness, AnImageFromPartOfAnotherCopiesItsPeaks) {
    const std::vector<std::int16_t> samples = distinctPeaks(1, 256 * 20);
    auto stream = memoryStream(1, samples);
    auto source = builtImage(stream.get());
    auto part = memoryStream(1, std::vector<std::int16_t>(samples.begin() + 256 * 4, samples.begin() + 256 * 12));
    PAudioImage copy(part.get(), *source, 256 * 4, 256 * 8);
    EXPECT_TRUE(copy.isValid());
    EXPECT_EQ(storedPair(copy, 0, 0), storedPair(*source, 4, 0));
    EXPECT_TRUE(copy.getPeakData()->hasFlag(AudioImage::pairsChanged)) << "unsaved";
    PAudioImage clone(copy);
    EXPECT_EQ(clone.getPeakData(), copy.getPeakData()) << "clones share the peak data";
}

TEST(PAudioImageReadiness, APeakFileIsOpenedFromTheFolderOrMovedFromTheAlternativeOne) {
    registerAudioHandlers();
    testsupport::TemporaryFolder folder;
    for (const char* sub : { "Audio", "Images", "Old" }) std::filesystem::create_directories(folder.file(sub));
    const auto samples = distinctPeaks(2, 3000);
    ASSERT_TRUE(writeWave(folder.file("Audio/Take.wav"), { 44100.0f, 16, 2 }, samples.data(), 3000));
    std::filesystem::last_write_time(folder.file("Audio/Take.wav"),
                                     std::filesystem::last_write_time(folder.file("Audio/Take.wav")) -
                                         std::chrono::seconds(10));
    auto audio = audioFileAt(folder.file("Audio/Take.wav"));
    FSharedHolder<FNPath> images(new FNPath(folder.file("Images").c_str(), FNPath::folderKind));
    FSharedHolder<FNPath> old(new FNPath(folder.file("Old").c_str(), FNPath::folderKind));
    EXPECT_EQ(PAudioImage::open(audio.get(), images.get(), old.get()), nullptr) << "no peak file anywhere";
    {
        FSharedHolder<FNPath> oldPath(makePeakFilePath(audio.get(), old.get(), nullptr));
        PAudioImage saved(audio.get(), oldPath.get(), false);
        ASSERT_TRUE(saved.getPeakData()->ensureCurrent());
    }
    ASSERT_TRUE(std::filesystem::exists(folder.file("Old/Take.peak")));
    FSharedHolder<PAudioImage> opened(PAudioImage::open(audio.get(), images.get(), old.get()));
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->isValid());
    EXPECT_TRUE(std::filesystem::exists(folder.file("Images/Take.peak"))) << "moved to the folder";
    EXPECT_FALSE(std::filesystem::exists(folder.file("Old/Take.peak")));
    FSharedHolder<PAudioImage> again(PAudioImage::open(audio.get(), images.get(), nullptr));
    ASSERT_TRUE(again) << "found in the folder itself now";
    EXPECT_EQ(storedPair(*again, 5, 1), storedPair(*opened, 5, 1));
}

struct ImageMessages : ::testing::Test {
    FMessenger* messenger = FMessenger::getGlobal();
    void TearDown() override { PImageWorkerThread::shutDown(); }
};

TEST_F(ImageMessages, ReadinessFollowsTheCallingOrder) {
    auto stream = memoryStream(2, distinctPeaks(2, 1000));
    FSharedHolder<PAudioImage> image(new PAudioImage(stream.get(), nullptr, false));
    AudioImage* peaks = image->getPeakData();
    ASSERT_FALSE(image->isValid());

    peaks->setFlag(AudioImage::buildFailed, true);
    EXPECT_FALSE(image->ensureReady()) << "failed";
    EXPECT_FALSE(messenger->isPending(image.get())) << "a failed image asks for nothing";
    EXPECT_TRUE(image->retryFailedBuild());
    EXPECT_FALSE(peaks->hasFlag(AudioImage::buildFailed));
    EXPECT_TRUE(messenger->isPending(image.get())) << "retry posts work 0";
    EXPECT_FALSE(image->retryFailedBuild()) << "nothing failed any more";
    messenger->removePending(image.get(), nullptr);

    EXPECT_FALSE(image->ensureReady()) << "no peak file: a request";
    EXPECT_TRUE(image->hasState(PAudioImage::busy));
    EXPECT_TRUE(messenger->isPending(image.get()));
    messenger->removePending(image.get(), nullptr);
    EXPECT_FALSE(image->ensureReady()) << "busy";
    EXPECT_FALSE(messenger->isPending(image.get())) << "the busy bit stops a second request";

    image->setState(PAudioImage::busy, false);
    peaks->build(0, 0);
    EXPECT_TRUE(image->ensureReady());
    EXPECT_TRUE(image->isValid());
    peaks->setFlag(AudioImage::building, true);
    EXPECT_FALSE(image->ensureReady()) << "being built";
    EXPECT_FALSE(image->isValid());
    peaks->setFlag(AudioImage::building, false);
}

TEST_F(ImageMessages, OnlyThreadWorkIsHandledAndADestroyedImageLosesItsMessages) {
    auto stream = memoryStream(1, distinctPeaks(1, 300));
    auto image = builtImage(stream.get());
    FSharedHolder<FMessage> other(new FMessage("Other"));
    EXPECT_EQ(image->handleMessage(other.get()), 0);
    EXPECT_EQ(image->handleMessage(nullptr), 0);

    auto* doomed = new PAudioImage(stream.get(), nullptr, false);
    PAudioImage::postWork(doomed, PAudioImage::workBuild);
    ASSERT_TRUE(messenger->isPending(doomed));
    doomed->release();
    EXPECT_FALSE(messenger->isPending(doomed)) << "dropped with the image";
    messenger->dispatch();
    EXPECT_EQ(PImageWorkerThread::instance(), nullptr) << "nothing was delivered, so no builder was made";
}

}  // namespace
