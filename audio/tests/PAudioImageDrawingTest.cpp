// Waveform drawing through a draw port: channel lanes and guide lines, the
// plain, framed and solid-framed looks, samples below one frame per column,
// placeholders, and one picture per look against a stored reference.

#include "audio/PAudioImage.h"
#include "audio/PImageWorkerThread.h"
#include "audio/PWaveDrawStyle.h"
#include "audio/tests/AudioImageFixtures.h"
#include "audio/tests/RecordingDevice.h"
#include "collect/FMessenger.h"
#include "engine/MLinearInterpolator.h"
#include "gui/geometry/URect.h"
#include "gui/tests/TestCanvas.h"
#include "platform/draw/DrawImageDecoder.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <tuple>

namespace {

using Segment = std::tuple<int, int, int, int>;
using Bytes = std::vector<std::uint8_t>;

// Segments with their ends in a fixed order, so that the order a device drew them in does not matter.
std::multiset<Segment> segmentsOf(const std::vector<RecordedLine>& recorded) {
    std::multiset<Segment> result;
    for (const auto& s : recorded) {
        const bool swap = std::tie(s.x1, s.y1) > std::tie(s.x2, s.y2);
        result.insert(swap ? Segment { s.x2, s.y2, s.x1, s.y1 } : Segment { s.x1, s.y1, s.x2, s.y2 });
    }
    return result;
}

std::vector<int> rowsOf(const std::vector<RecordedLine>& lines) {
    std::vector<int> rows;
    for (const auto& line : lines) rows.push_back(line.y1);
    return rows;
}

// A mono image over a few silent frames: drawPeakColumns only needs its channel count.
struct ColumnsFixture {
    FSharedHolder<MemoryAudioStream> stream = memoryStream(1, std::vector<std::int16_t>(256, 0));
    FSharedHolder<PAudioImage> image = builtImage(stream.get());
};

TEST(PAudioImageLanes, LanesSplitTheHeightAndCentresTakeTheOffset) {
    auto stream = memoryStream(4, std::vector<std::int16_t>(4 * 10, 0));
    PAudioImage image(stream.get(), nullptr, false);
    PWaveDrawStyle style(1.0, 0);
    PAudioImage::Lanes lanes = image.layoutChannels(URect(0, 0, 50, 101), style);
    EXPECT_EQ(lanes.height, 25) << "the last pixel row stays empty";
    EXPECT_EQ(lanes.half, 12);
    EXPECT_EQ(lanes.tops, (std::vector<int> { 0, 25, 50, 75 }));
    EXPECT_EQ(lanes.centres, (std::vector<int> { 12, 37, 62, 87 }));
    style.verticalOffset = 3;
    EXPECT_EQ(image.layoutChannels(URect(0, 10, 50, 111), style).centres, (std::vector<int> { 25, 50, 75, 100 }));
}

// Lanes laid out into storage kept from an earlier layout (more channels, fewer, another
// offset) are the lanes a fresh layout makes.
TEST(PAudioImageLanes, LanesLaidOutAgainIntoKeptStorageAreTheFreshLayout) {
    const struct {
        int channels;
        URect rect;
        int offset;
    } cases[] { { 4, URect(0, 0, 50, 101), 0 }, { 1, URect(5, 7, 60, 40), 2 }, { 10, URect(0, -20, 20, 100), -1 },
                { 2, URect(0, 0, 8, 9), 0 },    { 2, URect(0, 3, 8, 3), 5 },   { 3, URect(1, 10, 2, 100), 1 } };
    PAudioImage::Lanes kept;
    for (const auto& c : cases) {
        auto stream = memoryStream(c.channels, std::vector<std::int16_t>(static_cast<std::size_t>(c.channels) * 10, 0));
        PAudioImage image(stream.get(), nullptr, false);
        PWaveDrawStyle style(1.0, 0);
        style.verticalOffset = c.offset;
        const PAudioImage::Lanes fresh = image.layoutChannels(c.rect, style);
        image.layoutChannels(c.rect, style, kept);
        EXPECT_EQ(kept.height, fresh.height) << c.channels;
        EXPECT_EQ(kept.half, fresh.half) << c.channels;
        EXPECT_EQ(kept.tops, fresh.tops) << c.channels;
        EXPECT_EQ(kept.centres, fresh.centres) << c.channels;
        EXPECT_EQ(fresh.tops.size(), static_cast<std::size_t>(c.channels));
    }
}

TEST(PAudioImageLanes, MoreThanEightChannelsEachGetALaneAndAColumnPair) {
    const int channels = 10;
    auto stream = memoryStream(channels, distinctPeaks(channels, 256 * 4));
    auto image = builtImage(stream.get());
    const PAudioImage::Lanes lanes = image->layoutChannels(URect(0, 0, 20, 100), PWaveDrawStyle(1.0, 0));
    EXPECT_EQ(lanes.height, 10);
    ASSERT_EQ(lanes.centres.size(), 10U);
    EXPECT_EQ(lanes.centres.back(), 95);
    RecordingCanvas canvas(30, 110);
    ASSERT_TRUE(image->drawDetailed(canvas.port, URect(0, 0, 3, 100), 0, 256.0, PWaveDrawStyle(1.0, 0)));
    std::set<int> lanesDrawn;
    for (const auto& s : canvas.calls().segments) lanesDrawn.insert(std::min(s.y1, s.y2) / 10);
    EXPECT_EQ(lanesDrawn.size(), 10U) << "every channel drawn in its own lane";
}

TEST(PAudioImageLooks, PeakDataIsDrawnWithThePortsPen) {
    ColumnsFixture fixture;
    const Bytes columns { 52, 102 };
    RecordingCanvas canvas(20, 110);
    canvas.port->setPen(UPen(UColor::fromRgb(0x00FF00)));
    ASSERT_TRUE(fixture.image->drawPeakData(canvas.port, URect(10, 0, 10, 102), columns.data(), 0, 1.0, 0));
    ASSERT_EQ(canvas.calls().segments.size(), 1U);
    const DrawColor green = canvas.calls().segments.front().color;
    canvas.port->setPen(UPen(UColor::fromRgb(0xFF0000)));
    fixture.image->drawPeakData(canvas.port, URect(10, 0, 10, 102), columns.data(), 0, 1.0, 0);
    ASSERT_EQ(canvas.calls().segments.size(), 2U);
    EXPECT_NE(canvas.calls().segments.back().color, green) << "the pen of the port at the time";
}

TEST(PAudioImageLanes, GuideLinesLieStrictlyInsideTheirLanes) {
    auto stream = memoryStream(4, std::vector<std::int16_t>(4 * 10, 0));
    PAudioImage image(stream.get(), nullptr, false);
    struct Case {
        const char* name;
        int flags;
        int height;
        double zoom;
        std::vector<int> rows;
    };
    const std::vector<Case> cases {
        { "zero lines at the centres", PWaveDrawStyle::kZeroLine, 101, 1.0, { 12, 37, 62, 87 } },
        { "separators above every lane but the first", PWaveDrawStyle::kChannelSeparators, 101, 1.0, { 25, 50, 75 } },
        { "level lines at half level", PWaveDrawStyle::kLevelLines, 101, 1.0, { 6, 18, 31, 43, 56, 68, 81, 93 } },
        { "level lines follow the zoom", PWaveDrawStyle::kLevelLines, 101, 1.5, { 3, 21, 28, 46, 53, 71, 78, 96 } },
        { "level lines out of the lane are left out", PWaveDrawStyle::kLevelLines, 101, 4.0, {} },
        { "a zoom of 0 draws level lines at zoom 1",
          PWaveDrawStyle::kLevelLines,
          101,
          0.0,
          { 6, 18, 31, 43, 56, 68, 81, 93 } },
        { "a lane whose centre is its top has no zero line", PWaveDrawStyle::kZeroLine, 4, 1.0, {} },
    };
    for (const auto& c : cases) {
        RecordingCanvas canvas(60, 110);
        image.drawGuides(canvas.port, URect(5, 0, 40, c.height), PWaveDrawStyle(c.zoom, c.flags));
        EXPECT_EQ(rowsOf(canvas.calls().lines), c.rows) << c.name;
        // The device hands horizontal lines over left to right.
        for (const auto& line : canvas.calls().lines)
            EXPECT_TRUE(std::min(line.x1, line.x2) == 5 && std::max(line.x1, line.x2) >= 41)
                << c.name << ": from right + 1 to left, " << line.x1 << " to " << line.x2;
    }
}

// Height 102 (centre 51, 0.2 pixel per step) and four columns at x = 10..13:
// (52, 102), empty, (102, 52), and (27, 27) at right + 1; (52, 52) left of them.
// The device draws a line's last pixel too: its axis-parallel lines reach one further.
struct LookCase {
    const char* name;
    int flags;
    int leftIndex;
    std::multiset<Segment> segments;
    std::vector<RecordedLine> outline;
};

TEST(PAudioImageLooks, EachLookDrawsItsSegments) {
    ColumnsFixture fixture;
    const Bytes fromLeft { 52, 102, 0, 0, 102, 52, 27, 27 };
    Bytes withLeftColumn { 52, 52 };
    withLeftColumn.insert(withLeftColumn.end(), fromLeft.begin(), fromLeft.end());
    const std::multiset<Segment> framedFromLeft {
        { 10, 40, 10, 43 }, { 10, 68, 10, 71 }, { 10, 40, 11, 51 }, { 11, 51, 12, 30 }, { 12, 30, 12, 33 },
        { 11, 51, 12, 61 }, { 12, 58, 12, 61 }, { 12, 30, 13, 45 }, { 12, 61, 13, 56 },
    };
    std::multiset<Segment> framedWithLeft = framedFromLeft;
    framedWithLeft.insert({ 9, 40, 10, 40 });
    framedWithLeft.insert({ 9, 61, 10, 71 });
    const std::vector<LookCase> cases {
        { "plain: one vertical segment per non-empty column", 0, 0, { { 10, 40, 10, 71 }, { 12, 30, 12, 61 } }, {} },
        { "solid alone changes nothing", PWaveDrawStyle::kSolid, 0, { { 10, 40, 10, 71 }, { 12, 30, 12, 61 } }, {} },
        { "framed from column 0 starts at the left edge", PWaveDrawStyle::kFramed, 0, framedFromLeft, {} },
        { "framed continues from the column left of the rectangle", PWaveDrawStyle::kFramed, 1, framedWithLeft, {} },
        { "solid and framed: fill, then the outline",
          PWaveDrawStyle::kFramed | PWaveDrawStyle::kSolid,
          0,
          { { 10, 40, 10, 71 }, { 12, 30, 12, 61 } },
          { { 10, 40, 10, 41 },
            { 10, 40, 11, 51 },
            { 11, 51, 12, 30 },
            { 12, 30, 13, 45 },
            { 10, 71, 10, 72 },
            { 10, 71, 11, 51 },
            { 11, 51, 12, 61 },
            { 12, 61, 13, 56 } } },
    };
    for (const auto& c : cases) {
        RecordingCanvas canvas(20, 110);
        PWaveDrawStyle style(1.0, c.flags);
        const Bytes& columns = c.leftIndex == 1 ? withLeftColumn : fromLeft;
        ASSERT_TRUE(
            fixture.image->drawPeakColumns(canvas.port, URect(10, 0, 12, 102), columns.data(), c.leftIndex, style))
            << c.name;
        EXPECT_EQ(segmentsOf(canvas.calls().segments), c.segments) << c.name;
        std::vector<RecordedLine> outline = canvas.calls().lines;
        for (auto& line : outline) line.color = 0;
        EXPECT_EQ(outline, c.outline) << c.name;
    }
}

TEST(PAudioImageLooks, SolidFramedFillsABlackPenWhiteAndOutlinesInBlack) {
    ColumnsFixture fixture;
    const Bytes columns { 52, 102, 0, 0, 102, 52, 27, 27 };
    for (const DrawColor pen : { 0x000000u, 0x3060C0u }) {
        RecordingCanvas canvas(20, 110);
        PWaveDrawStyle style(1.0, PWaveDrawStyle::kFramed | PWaveDrawStyle::kSolid);
        style.setColor(UColor::fromRgb(pen));
        fixture.image->drawPeakColumns(canvas.port, URect(10, 0, 12, 102), columns.data(), 0, style);
        ASSERT_FALSE(canvas.calls().segments.empty());
        const DrawColor fill = canvas.calls().segments.front().color;
        if (pen == 0) {
            EXPECT_EQ(fill, 0xFFFFFFu) << "black fills white";
        } else {
            EXPECT_NE(fill, 0xFFFFFFu) << "another pen fills with itself";
        }
        for (const auto& line : canvas.calls().lines) EXPECT_EQ(line.color, 0u) << "outline in black";
    }
}

TEST(PAudioImageLooks, AFullPairReachesHalfTheLaneAndZoomScalesIt) {
    ColumnsFixture fixture;
    struct Case {
        Bytes pair;
        double zoom;
        std::multiset<Segment> segments;
    };
    // Height 100: centre 50, 255 reaches 255 x 100 / 510 = 50; 100 at half zoom 9.8.
    const std::vector<Case> cases {
        { { 255, 255 }, 1.0, { { 3, 0, 3, 100 } } },
        { { 100, 100 }, 0.5, { { 3, 40, 3, 59 } } },
        { { 255, 255 }, 0.0, {} },
    };
    for (const auto& c : cases) {
        RecordingCanvas canvas(10, 110);
        fixture.image->drawPeakColumns(canvas.port, URect(3, 0, 3, 100), c.pair.data(), 0, PWaveDrawStyle(c.zoom, 0));
        EXPECT_EQ(segmentsOf(canvas.calls().segments), c.segments) << "zoom " << c.zoom;
    }
}

struct DrawingImages : ::testing::Test {
    void TearDown() override { PImageWorkerThread::shutDown(); }
};

TEST_F(DrawingImages, BelowOneFramePerColumnTheSamplesAreDrawn) {
    std::vector<std::int16_t> samples(64, 0);
    samples[0] = 16000;  // y = 50 -+ 24.4
    samples[1] = -16000;
    auto stream = memoryStream(1, samples);
    auto image = builtImage(stream.get());
    const URect rect(0, 0, 40, 100);
    struct Case {
        double f;
        bool samplesDrawn;
        std::size_t ovals;
    };
    for (const Case c : { Case { 1.0, false, 0 }, Case { 0.999, true, 0 }, Case { 0.1, true, 0 } }) {
        RecordingCanvas canvas(50, 110);
        ASSERT_TRUE(image->drawDetailed(canvas.port, rect, 0, c.f, PWaveDrawStyle(1.0, 0))) << c.f;
        EXPECT_EQ(!canvas.calls().lines.empty(), c.samplesDrawn) << c.f;
        EXPECT_EQ(canvas.calls().segments.empty(), c.samplesDrawn) << c.f;
    }
    // Ten pixels per frame from column 0: the first frame starts at the left edge (x 0 .. 10 at
    // y = 25), a vertical step leads to the second (y = 74), and with markers every frame gets a
    // dot at the middle of its span. The device draws each line's last pixel too.
    RecordingCanvas canvas(50, 110);
    ASSERT_TRUE(image->drawDetailed(canvas.port, rect, 0, 0.1, PWaveDrawStyle(1.0, PWaveDrawStyle::kSampleMarkers)));
    const auto& lines = canvas.calls().lines;
    ASSERT_GE(lines.size(), 3U);
    EXPECT_EQ(lines[0], (RecordedLine { 0, 25, 11, 25, lines[0].color }));
    EXPECT_EQ(lines[1], (RecordedLine { 10, 25, 10, 75, lines[1].color }));
    EXPECT_EQ(lines[2], (RecordedLine { 10, 74, 21, 74, lines[2].color }));
    ASSERT_FALSE(canvas.calls().ovals.empty());
    EXPECT_EQ(canvas.calls().ovals.front().left, 5 - 2);
    RecordingCanvas twoPixels(50, 110);
    image->drawDetailed(twoPixels.port, rect, 0, 0.5, PWaveDrawStyle(1.0, PWaveDrawStyle::kSampleMarkers));
    EXPECT_TRUE(twoPixels.calls().ovals.empty()) << "markers only above 6 pixels per frame";
}

TEST_F(DrawingImages, AnImageNotReadyShowsThePlaceholderAndAsksOnce) {
    auto stream = memoryStream(1, distinctPeaks(1, 3000));
    FSharedHolder<PAudioImage> image(new PAudioImage(stream.get(), nullptr, false));
    const URect rect(0, 0, 300, 40);
    for (int round = 0; round < 2; ++round) {
        RecordingCanvas canvas(320, 50);
        EXPECT_TRUE(image->drawDetailed(canvas.port, rect, 0, 256.0, PWaveDrawStyle(1.0, 0)));
        ASSERT_FALSE(canvas.calls().texts.empty());
        EXPECT_EQ(canvas.calls().texts.front().text, PAudioImage::underConstructionText);
        EXPECT_TRUE(canvas.calls().segments.empty());
        EXPECT_EQ(FMessenger::getGlobal()->isPending(image.get()), round == 0) << "one request, then busy";
        FMessenger::getGlobal()->removePending(image.get(), nullptr);
    }
    image->setState(PAudioImage::busy, false);
    image->getPeakData()->setFlag(AudioImage::buildFailed, true);
    RecordingCanvas failed(320, 50);
    EXPECT_TRUE(image->draw(failed.port, rect, 0, 256.0, PWaveDrawStyle(1.0, 0)));
    ASSERT_FALSE(failed.calls().texts.empty());
    EXPECT_EQ(failed.calls().texts.front().text, PAudioImage::constructionErrorText);
    EXPECT_FALSE(image->drawDetailed(failed.port, rect, 0, 0.0, PWaveDrawStyle(1.0, 0))) << "f = 0 draws nothing";
}

TEST_F(DrawingImages, ThePlaceholderRepeatsFromImageColumnZero) {
    auto stream = memoryStream(1, distinctPeaks(1, 3000));
    FSharedHolder<PAudioImage> image(new PAudioImage(stream.get(), nullptr, false));
    RecordingCanvas canvas(420, 50);
    const URect rect(0, 0, 400, 40);
    image->drawPlaceholder(canvas.port, rect, 500, PAudioImage::placeholderBuilding);
    const int width = canvas.port->getTextWidth(PAudioImage::underConstructionText);
    const int step = width + PAudioImage::placeholderGap;
    const auto& texts = canvas.calls().texts;
    ASSERT_FALSE(texts.empty());
    const int anchor = rect.left - 500 + PAudioImage::placeholderMargin;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ((texts[i].x - anchor) % step, 0) << "copy " << i << " at " << texts[i].x;
        if (i > 0) {
            EXPECT_EQ(texts[i].x - texts[i - 1].x, step);
        }
    }
    EXPECT_LE(texts.front().x + width, rect.left + PAudioImage::placeholderMargin) << "no visible copy is skipped";
    EXPECT_LT(texts.back().x - PAudioImage::placeholderMargin, rect.right);
    EXPECT_GE(texts.back().x - PAudioImage::placeholderMargin + step, rect.right) << "copies reach the right edge";
}

// A file being recorded: its image holds the pairs made so far, fewer than the stream's
// length needs. At every scale, samples' included, those pairs are drawn up to the column
// where they end (x = 50) and nothing past it; the silent file is not read and no build is
// asked for. Once the recording lets go, the image out of date shows the placeholder again.
TEST_F(DrawingImages, ARecordingImageDrawsThePairsMadeSoFarAndNothingPastThem) {
    constexpr std::int64_t recordedPeaks = 100;
    constexpr double recordedFrames = static_cast<double>(recordedPeaks * AudioImage::framesPerPeak);
    auto stream = memoryStream(1, std::vector<std::int16_t>(4 * recordedPeaks * AudioImage::framesPerPeak, 0));
    FSharedHolder<PAudioImage> image(new PAudioImage(stream.get(), nullptr, false));
    AudioImage* peaks = image->getPeakData();
    ASSERT_TRUE(peaks->ensureCapacity(static_cast<std::int64_t>(recordedFrames), 32768));
    for (std::int64_t p = 0; p < recordedPeaks; ++p) peaks->setPair(p, 100, 100);
    peaks->setPairCount(recordedPeaks);
    ASSERT_TRUE(peaks->isOutOfDate());
    image->setState(PAudioImage::recording, true);
    const URect rect(0, 0, 99, 40);
    for (const double framesPerColumn : { 512.0, 256.0, 64.0, 0.5 }) {
        const auto start = static_cast<std::int64_t>(recordedFrames / framesPerColumn) - 50;
        RecordingCanvas canvas(120, 50);
        EXPECT_TRUE(image->drawDetailed(canvas.port, rect, start, framesPerColumn, PWaveDrawStyle(1.0, 0)));
        EXPECT_TRUE(canvas.calls().texts.empty()) << framesPerColumn << " frames per column";
        std::set<int> columns;
        for (const auto& segment : canvas.calls().segments) columns.insert(segment.x1);
        ASSERT_FALSE(columns.empty()) << framesPerColumn << " frames per column";
        EXPECT_EQ(*columns.begin(), 0) << framesPerColumn << " frames per column";
        EXPECT_EQ(*columns.rbegin(), 49) << framesPerColumn << " frames per column";
        EXPECT_EQ(columns.size(), 50U) << framesPerColumn << " frames per column";
        EXPECT_FALSE(FMessenger::getGlobal()->isPending(image.get())) << framesPerColumn << " frames per column";
    }
    image->setState(PAudioImage::recording, false);
    RecordingCanvas after(120, 50);
    EXPECT_TRUE(image->drawDetailed(after.port, rect, 0, 256.0, PWaveDrawStyle(1.0, 0)));
    ASSERT_FALSE(after.calls().texts.empty());
    EXPECT_EQ(after.calls().texts.front().text, PAudioImage::underConstructionText);
    EXPECT_TRUE(FMessenger::getGlobal()->isPending(image.get())) << "the build is asked for";
    FMessenger::getGlobal()->removePending(image.get(), nullptr);
}

// A stereo clip with a swelling tone in one channel and a fading one in the other.
FSharedHolder<MemoryAudioStream> swellingStereo(std::int64_t frames) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(2 * frames));
    for (std::int64_t f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / static_cast<double>(frames);
        const double tone = std::sin(static_cast<double>(f) * 0.05);
        samples[static_cast<std::size_t>(2 * f)] = static_cast<std::int16_t>(30000.0 * t * tone);
        samples[static_cast<std::size_t>(2 * f + 1)] = static_cast<std::int16_t>(30000.0 * (1.0 - t) * tone * tone);
    }
    return memoryStream(2, samples);
}

struct Look {
    const char* name;
    int flags;
    DrawColor pen;
};

const Look looks[] {
    { "plain", PWaveDrawStyle::kZeroLine | PWaveDrawStyle::kChannelSeparators, 0x2050A0 },
    { "framed", PWaveDrawStyle::kFramed | PWaveDrawStyle::kLevelLines, 0x2050A0 },
    { "solid-framed", PWaveDrawStyle::kFramed | PWaveDrawStyle::kSolid, 0x000000 },
};

// One look of the stereo clip, 256 frames per column, on a light blue ground
// (the solid look's white fill shows on it).
std::unique_ptr<TestCanvas> drawLook(const Look& look) {
    auto stream = swellingStereo(256 * 160);
    auto image = builtImage(stream.get());
    auto canvas = std::make_unique<TestCanvas>(160, 80, 0xE0F0FF);
    UDrawPort port(canvas->device, UPoint(0, 0), URect(0, 0, 160, 80));
    PWaveDrawStyle style(1.0, look.flags);
    style.setColor(UColor::fromRgb(look.pen));
    EXPECT_TRUE(image->drawDetailed(&port, URect(0, 0, 158, 80), 0, 256.0, style));
    return canvas;
}

std::string referenceOf(const Look& look) {
    return TARVEX_SOURCE_DIR "/audio/tests/reference/waveform-" + std::string(look.name) + ".png";
}

// With TARVEX_UPDATE_REFERENCES set the pictures become the new references.
TEST(PAudioImagePictures, EachLookMatchesItsReferencePicture) {
    for (const Look& look : looks) {
        const auto canvas = drawLook(look);
        const std::string reference = referenceOf(look);
        if (std::getenv("TARVEX_UPDATE_REFERENCES")) {
            ASSERT_TRUE(canvas->pixels()->writePng(reference.c_str()));
            continue;
        }
        std::unique_ptr<DrawSurface> expected = DrawImageDecoder::decodeFile(reference.c_str());
        ASSERT_TRUE(expected) << reference;
        ASSERT_EQ(expected->getWidth(), canvas->pixels()->getWidth());
        ASSERT_EQ(expected->getHeight(), canvas->pixels()->getHeight());
        int different = 0;
        for (int y = 0; y < expected->getHeight(); ++y)
            for (int x = 0; x < expected->getWidth(); ++x)
                if (expected->getPixel(x, y) != canvas->pixels()->getPixel(x, y)) ++different;
        if (different) canvas->pixels()->writePng((std::string("waveform-") + look.name + ".actual.png").c_str());
        EXPECT_EQ(different, 0) << look.name << ": see waveform-" << look.name << ".actual.png";
    }
}

// ImageMagick reads the pictures as PNG and finds no pixel apart from the references.
TEST(PAudioImagePictures, PeerImageMagickFindsThePicturesEqualToTheReferences) {
    testsupport::TemporaryFolder folder;
    for (const Look& look : looks) {
        const std::string drawn = folder.file(std::string(look.name) + ".png");
        ASSERT_TRUE(drawLook(look)->pixels()->writePng(drawn.c_str()));
        const std::string answer =
            testsupport::runCommand("compare -metric AE " + drawn + " " + referenceOf(look) + " null: 2>&1");
        EXPECT_EQ(answer.substr(0, 1), "0") << look.name << ": " << answer;
    }
}

}  // namespace

namespace {

// Column x's highest row among the vertical segments drawn at x.
int topAt(const std::vector<RecordedLine>& lines, int x) {
    int top = 1 << 20;
    for (const auto& line : lines)
        if (line.x1 == x && line.x2 == x) top = std::min({ top, line.y1, line.y2 });
    return top;
}

FSharedHolder<MInterpolator> rampOver(int x0, int x1, double from, double to) {
    FSharedHolder<MInterpolator> ramp(MLinearInterpolator::makeRamp(from, to));
    ramp->setRanges(x0, x1, std::min(from, to), std::max(from, to));
    return ramp;
}

// Peaks of 128 (samples of 16384) and 64 over 100 columns of 256 frames; a lane 100 high, centre 50.
TEST(PAudioImageFades, AFadeShapeScalesEveryColumnByItsGain) {
    auto stream = memoryStream(1, std::vector<std::int16_t>(256 * 100, 16384));
    auto image = builtImage(stream.get());
    FSharedHolder<MInterpolator> ramp = rampOver(0, 100, 0.0, 1.0);
    PWaveDrawStyle style(1.0, 0);
    style.amplitude = ramp.get();
    RecordingCanvas canvas(120, 110);
    ASSERT_TRUE(image->drawDetailed(canvas.port, URect(0, 0, 99, 100), 0, 256.0, style));
    for (const int x : { 0, 25, 50, 75, 99 })
        EXPECT_NEAR(topAt(canvas.calls().segments, x), 50 - 128 * (100 / 510.0) * (x / 100.0), 1.0) << x;
}

// A fade that stays at full gain draws every column where no fade does, to the row: every top
// and bottom peak at lane heights and zooms whose steps fall between rows.
TEST(PAudioImageFades, AFadeAtFullGainDrawsTheColumnsOfNoFade) {
    ColumnsFixture fixture;
    Bytes columns;
    for (int up = 0; up < 256; ++up) {
        columns.push_back(static_cast<std::uint8_t>(up));
        columns.push_back(static_cast<std::uint8_t>((up * 7 + 3) % 256));
    }
    columns[0] = columns[1] = 0;
    // Clamped to 1 everywhere: the ramp runs from 1 up.
    FSharedHolder<MInterpolator> full = rampOver(0, 255, 1.0, 2.0);
    // An even and an odd number of columns.
    const struct {
        int height;
        double zoom;
        int right;
    } cases[] { { 97, 1.0, 255 }, { 64, 0.83, 254 }, { 131, 1.7, 255 }, { 20, 0.35, 254 } };
    for (const auto& c : cases) {
        PWaveDrawStyle plain(c.zoom, 0);
        PWaveDrawStyle faded(c.zoom, 0);
        faded.amplitude = full.get();
        RecordingCanvas without(300, 140);
        RecordingCanvas with(300, 140);
        const URect rect(0, 5, c.right, 5 + c.height);
        ASSERT_TRUE(fixture.image->drawPeakColumns(without.port, rect, columns.data(), 0, plain));
        ASSERT_TRUE(fixture.image->drawPeakColumns(with.port, rect, columns.data(), 0, faded));
        EXPECT_EQ(without.calls().segments.size(), static_cast<std::size_t>(c.right))
            << "all but the empty column, height " << c.height;
        EXPECT_EQ(segmentsOf(without.calls().segments), segmentsOf(with.calls().segments))
            << "height " << c.height << ", zoom " << c.zoom;
    }
}

TEST(PAudioImageFades, ACrossfadeZoneSumsBothImagesUnderTheirCurves) {
    auto outStream = memoryStream(1, std::vector<std::int16_t>(256 * 100, 16384));
    auto inStream = memoryStream(1, std::vector<std::int16_t>(256 * 100, 8192));
    auto out = builtImage(outStream.get());
    auto in = builtImage(inStream.get());
    FSharedHolder<MInterpolator> fadeOut = rampOver(0, 100, 1.0, 0.0);
    FSharedHolder<MInterpolator> fadeIn = rampOver(0, 100, 0.0, 1.0);
    RecordingCanvas canvas(120, 110);
    ASSERT_TRUE(out->drawCrossfade(canvas.port, URect(0, 0, 99, 100), *in, 0, 0, 256.0, fadeOut.get(), fadeIn.get(),
                                   1.0, PWaveDrawStyle(1.0, 0)));
    for (const int x : { 0, 30, 60, 99 }) {
        const double level = 128 * (1.0 - x / 100.0) + 64 * (x / 100.0);
        EXPECT_NEAR(topAt(canvas.calls().segments, x), 50 - level * 100 / 510.0, 1.0) << x;
    }
    auto stereo = memoryStream(2, std::vector<std::int16_t>(2 * 256 * 100, 8192));
    auto stereoImage = builtImage(stereo.get());
    EXPECT_FALSE(out->drawCrossfade(canvas.port, URect(0, 0, 99, 100), *stereoImage, 0, 0, 256.0, fadeOut.get(),
                                    fadeIn.get(), 1.0, PWaveDrawStyle(1.0, 0)))
        << "images of different channel counts";
}

}  // namespace

namespace {

// Waveform columns on real pixels. Lanes of 255 rows make a step of peak half
// a row, so the reference needs no rounding of its own: a column lights the
// rows from centre - ceil(top x step) down to, not including, centre +
// floor(bottom x step), as far as its lane and the clip reach (the device
// draws segments as lines that leave out their last pixel); an empty pair,
// or one too small to reach a row, lights none.
struct PeakPixelCase {
    const char* name;
    int channels;
    URect rect;
    std::optional<URect> clip;
    double zoom;
    // Per column, per channel: top peak, bottom peak.
    Bytes columns;
};

Pixels referencePeakPixels(const PeakPixelCase& c) {
    const int laneHeight = (c.rect.bottom - c.rect.top) / c.channels;
    const double step = laneHeight / 510.0 * c.zoom;
    const int count = c.rect.right - c.rect.left + 1;
    Pixels lit;
    for (int column = 0; column < count; ++column) {
        const int x = c.rect.left + column;
        for (int channel = 0; channel < c.channels; ++channel) {
            const std::uint8_t top = c.columns[static_cast<std::size_t>((column * c.channels + channel) * 2)];
            const std::uint8_t bottom = c.columns[static_cast<std::size_t>((column * c.channels + channel) * 2 + 1)];
            if (top == 0 && bottom == 0) continue;
            const int laneTop = c.rect.top + channel * laneHeight;
            const int centre = laneTop + laneHeight / 2;
            const int first = centre - static_cast<int>(std::ceil(top * step));
            const int last = centre + static_cast<int>(std::floor(bottom * step));
            for (int y = std::max(first, laneTop); y < std::min(last, laneTop + laneHeight); ++y) {
                if (c.clip && !c.clip->contains(UPoint(x, y))) continue;
                lit.insert({ x, y });
            }
        }
    }
    return lit;
}

TEST(PAudioImagePixels, PlainColumnsLightTheRowsBetweenTheirPeaksWithinLaneAndClip) {
    const Bytes mono { 0, 0, 0, 1, 1, 0, 3, 5, 100, 60, 255, 255, 2, 254, 255, 0, 40, 40 };
    const Bytes stereo { 10, 10, 255, 255, 0, 0, 1, 1, 7, 200, 0, 0, 255, 0, 0, 255 };
    const std::vector<PeakPixelCase> cases {
        { "mono: empty, too small, one row, both ways, full", 1, URect(4, 3, 12, 258), {}, 1.0, mono },
        { "mono at twice the zoom: high peaks stop at the lane", 1, URect(4, 3, 12, 258), {}, 2.0, mono },
        { "mono under a clip that cuts columns and rows", 1, URect(4, 3, 12, 258), URect(6, 100, 10, 200), 1.0, mono },
        { "a clip of a single pixel", 1, URect(4, 3, 12, 258), URect(9, 130, 10, 131), 1.0, mono },
        { "stereo: each channel in its own lane", 2, URect(2, 1, 5, 511), {}, 1.0, stereo },
        { "stereo under a clip across both lanes", 2, URect(2, 1, 5, 511), URect(3, 200, 6, 300), 1.0, stereo },
    };
    const DrawColor ink = 0x2050A0;
    for (const auto& c : cases) {
        auto stream = memoryStream(c.channels, std::vector<std::int16_t>(static_cast<std::size_t>(256 * c.channels)));
        auto image = builtImage(stream.get());
        TestCanvas canvas(20, 520);
        UDrawPort port(canvas.device, UPoint(0, 0), URect(0, 0, 20, 520));
        if (c.clip) port.setClipRect(*c.clip);
        PWaveDrawStyle style(c.zoom, 0);
        style.setColor(UColor::fromRgb(ink));
        ASSERT_TRUE(image->drawPeakColumns(&port, c.rect, c.columns.data(), 0, style)) << c.name;
        const Pixels lit = canvas.other();
        EXPECT_EQ(lit, referencePeakPixels(c)) << c.name;
        for (const auto& [x, y] : lit) EXPECT_EQ(canvas.at(x, y), ink) << c.name << " at " << x << ", " << y;
    }
}

}  // namespace
