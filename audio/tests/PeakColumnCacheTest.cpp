// Peak columns kept between repaints: a repaint of unchanged pairs takes the
// kept columns, and every change of the pairs (a rebuild, an update after an
// edit, a recording's appended pairs, a pair set in place) shows at the next
// repaint exactly as a drawing without the cache shows it.

#include "audio/PAudioImage.h"
#include "audio/PPeakColumnCache.h"
#include "audio/PWaveDrawStyle.h"
#include "audio/tests/AudioImageFixtures.h"
#include "audio/tests/RecordingDevice.h"
#include "audiofile/AudioImageRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <tuple>

namespace {

using Segment = std::tuple<int, int, int, int>;

constexpr int columnCount = 100;
constexpr double framesPerColumn = 512.0;
constexpr std::int64_t streamFrames = 2 * columnCount * 512;

std::multiset<Segment> drawnSegments(PAudioImage& image, PPeakColumnCache* cache, bool pick) {
    RecordingCanvas canvas(columnCount + 10, 60);
    PWaveDrawStyle style(1.0, 0);
    style.columnCache = cache;
    const URect rect(0, 0, columnCount - 1, 50);
    EXPECT_TRUE(pick ? image.draw(canvas.port, rect, 0, framesPerColumn, style)
                     : image.drawDetailed(canvas.port, rect, 0, framesPerColumn, style));
    std::multiset<Segment> segments;
    for (const auto& s : canvas.calls().segments) segments.insert({ s.x1, s.y1, s.x2, s.y2 });
    return segments;
}

std::vector<std::int16_t> louder(std::vector<std::int16_t> samples, int from, int to) {
    for (int i = from; i < to; ++i)
        samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i % 2 ? -32000 : 32000);
    return samples;
}

// A recording under way: the pairs made so far (the drawn columns' first half), the recorder kept for more.
struct Recording {
    std::unique_ptr<AudioImageRecorder> recorder;
    std::vector<std::int16_t> samples;

    void feed(int from, int to) {
        ASSERT_TRUE(recorder->feed(reinterpret_cast<const std::uint8_t*>(samples.data() + from), to - from));
        recorder->flush();
    }
};

struct ChangeCase {
    const char* name;
    bool recording;
    std::function<void(PAudioImage&, MemoryAudioStream&, Recording&)> change;
};

const std::vector<ChangeCase>& changeCases() {
    static const std::vector<ChangeCase> cases {
        { "a rebuild over changed audio", false,
          [](PAudioImage& image, MemoryAudioStream& stream, Recording&) {
              stream.setSamples(louder(distinctPeaks(1, streamFrames), 0, 20000));
              ASSERT_TRUE(image.getPeakData()->build(0, 0));
          } },
        { "an update after frames were inserted at the start", false,
          [](PAudioImage& image, MemoryAudioStream& stream, Recording&) {
              std::vector<std::int16_t> samples = louder(std::vector<std::int16_t>(4096, 0), 0, 4096);
              const std::vector<std::int16_t> old = distinctPeaks(1, streamFrames);
              samples.insert(samples.end(), old.begin(), old.end());
              stream.setSamples(samples);
              ASSERT_TRUE(image.getPeakData()->update(0, 4096));
          } },
        { "a pair set in place", false,
          // Both pairs of column 20: one peak per column shows the second.
          [](PAudioImage& image, MemoryAudioStream&, Recording&) {
              image.getPeakData()->setPair(40, 250, 250);
              image.getPeakData()->setPair(41, 250, 250);
          } },
        { "the pairs a recording appended", true,
          [](PAudioImage&, MemoryAudioStream&, Recording& recording) {
              recording.feed(streamFrames / 4, streamFrames / 2);
          } },
    };
    return cases;
}

TEST(PeakColumnCache, EveryChangeOfThePairsShowsAtTheNextRepaintAsWithoutTheCache) {
    for (const ChangeCase& c : changeCases()) {
        for (const bool pick : { false, true }) {
            SCOPED_TRACE(std::string(c.name) + (pick ? ", one peak per column" : ", every peak"));
            auto stream = memoryStream(1, distinctPeaks(1, streamFrames));
            FSharedHolder<PAudioImage> image(new PAudioImage(stream.get(), nullptr, false));
            Recording recording;
            if (c.recording) {
                recording.samples = louder(distinctPeaks(1, streamFrames), streamFrames / 4, streamFrames);
                recording.recorder = image->getPeakData()->createRecorder();
                recording.recorder->reset();
                image->setState(PAudioImage::recording, true);
                recording.feed(0, streamFrames / 4);
            } else {
                ASSERT_TRUE(image->getPeakData()->build(0, 0));
            }
            PPeakColumnCache cache;
            const auto before = drawnSegments(*image, &cache, pick);
            ASSERT_FALSE(before.empty());
            EXPECT_EQ(drawnSegments(*image, &cache, pick), before);
            EXPECT_EQ(cache.getEntryCount(), 1U) << "the repaint found the columns it kept";
            c.change(*image, *stream, recording);
            const auto fresh = drawnSegments(*image, nullptr, pick);
            ASSERT_NE(fresh, before) << "the change shows at all";
            EXPECT_EQ(drawnSegments(*image, &cache, pick), fresh) << "no stale columns";
            image->setState(PAudioImage::recording, false);
        }
    }
}

// Pairs written behind the image's back (no change counted) prove where a repaint's columns come from.
TEST(PeakColumnCache, ARepaintOfUnchangedPairsTakesTheKeptColumns) {
    auto stream = memoryStream(1, distinctPeaks(1, streamFrames));
    auto image = builtImage(stream.get());
    PPeakColumnCache cache;
    const auto kept = drawnSegments(*image, &cache, false);
    for (auto& block : image->getPeakData()->getBlocks()) std::fill(block.begin(), block.end(), std::uint8_t { 7 });
    EXPECT_EQ(drawnSegments(*image, &cache, false), kept);
    EXPECT_NE(drawnSegments(*image, nullptr, false), kept);
    image->getPeakData()->noteChange();
    EXPECT_NE(drawnSegments(*image, &cache, false), kept);
}

TEST(PeakColumnCache, ImagesOverTheSameAudioKeepTheirOwnColumns) {
    auto quiet = memoryStream(1, distinctPeaks(1, streamFrames));
    auto loud = memoryStream(1, louder(distinctPeaks(1, streamFrames), 0, streamFrames));
    auto first = builtImage(quiet.get());
    auto second = builtImage(loud.get());
    ASSERT_EQ(first->getPeakData()->getChangeCount(), second->getPeakData()->getChangeCount());
    PPeakColumnCache cache;
    drawnSegments(*first, &cache, false);
    EXPECT_EQ(drawnSegments(*second, &cache, false), drawnSegments(*second, nullptr, false));
    EXPECT_EQ(cache.getEntryCount(), 2U);
}

// Columns kept for every channel and both modes come back whole: a repaint that takes them, after
// another image has drawn other columns, draws what the image draws without a cache.
TEST(PeakColumnCache, KeptColumnsHoldEveryChannelOfEveryColumn) {
    for (const int channels : { 1, 2, 3 }) {
        for (const bool pick : { false, true }) {
            auto stream = memoryStream(channels, distinctPeaks(channels, streamFrames));
            auto image = builtImage(stream.get());
            auto other =
                memoryStream(channels, louder(distinctPeaks(channels, streamFrames), 0, channels * streamFrames));
            auto otherImage = builtImage(other.get());
            PPeakColumnCache cache;
            const auto uncached = drawnSegments(*image, nullptr, pick);
            EXPECT_EQ(drawnSegments(*image, &cache, pick), uncached) << channels << " channels, pick " << pick;
            ASSERT_NE(drawnSegments(*otherImage, nullptr, pick), uncached);
            EXPECT_EQ(drawnSegments(*image, &cache, pick), uncached) << channels << " channels, pick " << pick;
            EXPECT_EQ(cache.getEntryCount(), 1U);
        }
    }
}

TEST(PeakColumnCache, BeyondItsBudgetTheLeastRecentlyUsedColumnsGo) {
    PPeakColumnCache cache(1000);
    const std::vector<std::uint8_t> columns(200, 1);
    auto keyOf = [](std::int64_t start) { return PPeakColumnCache::Key { 1, 0, 512.0, start, 100, false }; };
    for (std::int64_t start = 0; start < 5; ++start) cache.store(keyOf(start), columns.data(), columns.size());
    ASSERT_NE(cache.find(keyOf(0), columns.size()), nullptr);
    cache.store(keyOf(5), columns.data(), columns.size());
    EXPECT_LE(cache.getByteCount(), 1000U);
    EXPECT_NE(cache.find(keyOf(5), columns.size()), nullptr) << "the newest stays";
    EXPECT_NE(cache.find(keyOf(0), columns.size()), nullptr) << "the one just used stays";
    EXPECT_EQ(cache.find(keyOf(1), columns.size()), nullptr) << "the oldest goes";
    EXPECT_EQ(cache.find(keyOf(5), columns.size() + 2), nullptr) << "columns of another size never match";
}

}  // namespace
