// The segment feeder against a source of its own and a list in place of the engine: ranges
// answered with silence and file segments, the fed position carried across requests, the
// feed limit, held-back segments, restarts, and the engine's format codes.

#include "audiofile/AudioFile.h"
#include "audiofile/AudioMemoryStream.h"
#include "audiofile/WaveFileHandler.h"
#include "collect/FSharedHolder.h"
#include "devices/PAudioSegment.h"
#include "devices/PInput.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"
#include "zspmixer/ZSPSegmentFeeder.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// One sample a millisecond keeps segment times and sample numbers apart by a plain factor.
constexpr double feederRate { 1000.0 };

std::vector<VE_Segment> appended;

int refuse(const VE_Segment*) {
    return 0;
}

int keep(const VE_Segment* segment) {
    appended.push_back(*segment);
    return 1;
}

// Hands out its segments in order and notes where it was prepared and up to which time it was asked.
class ListSource : public PInput {
public:
    bool prepare(std::intptr_t argument) override {
        prepared.push_back(reinterpret_cast<const TTime*>(argument)->getValueIn(TTimeDomain::secondsDomain));
        return true;
    }
    CmObject* pullAt(std::intptr_t argument) override {
        asked.push_back(reinterpret_cast<const TTime*>(argument)->getValueIn(TTimeDomain::secondsDomain));
        if (queue.empty()) return nullptr;
        PAudioSegment* next = queue.front();
        queue.pop_front();
        return next;
    }
    ~ListSource() override {
        for (PAudioSegment* segment : queue) segment->release();
    }
    std::deque<PAudioSegment*> queue;
    std::vector<double> prepared;
    std::vector<double> asked;
};

struct Piece {
    std::int64_t position, length, fileOffset;
    bool silent;
    bool operator==(const Piece&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Piece& piece) {
    return out << (piece.silent ? "silence " : "file ") << piece.position << "+" << piece.length << " @"
               << piece.fileOffset;
}

std::vector<Piece> pieces() {
    std::vector<Piece> list;
    for (const VE_Segment& s : appended)
        list.push_back({ s.position, s.length, s.fileOffset, s.format == VE_FormatSilence });
    appended.clear();
    return list;
}

class SegmentFeederTest : public ::testing::Test {
protected:
    void SetUp() override {
        appended.clear();
        WaveFileHandler::registerWaveFileHandler();
        feeder.setSampleRate(feederRate);
        testsupport::runCommand("sox -n -r 1000 -b 16 -c 1 " + folder.file("tone.wav") + " synth 5 sine 100");
        FSharedHolder<FNPath> path(new FNPath(folder.file("tone.wav").c_str(), FNPath::fileKind));
        file.reset(new AudioFile(path.get()));
    }
    // A segment of the file on the time line from start (samples) for length samples.
    void add(std::int64_t start, std::int64_t length, CmObject* stream = nullptr) {
        auto* segment = new PAudioSegment;
        segment->setTarget(stream ? stream : file.get());
        segment->setStart(start / feederRate);
        segment->setLength(length / feederRate);
        source.queue.push_back(segment);
    }

    testsupport::TemporaryFolder folder;
    FSharedHolder<AudioFile> file;
    ListSource source;
    ZSPSegmentFeeder feeder { &keep };
};

}  // namespace

TEST_F(SegmentFeederTest, RangesAreCoveredBySilenceAndFileSegmentsFromTheFedPosition) {
    add(1500, 1500);
    feeder.feed(&source, 3, 1000, 2000);
    EXPECT_EQ(pieces(), (std::vector<Piece> { { 1000, 500, 0, true }, { 1500, 1500, 0, false } }));
    EXPECT_EQ(feeder.fedPosition(3), 3000);
    EXPECT_EQ(appended.size(), 0u);

    feeder.feed(&source, 3, 2000, 3000);
    EXPECT_TRUE(pieces().empty()) << "the segment already covers the next request";
    feeder.feed(&source, 3, 3000, 4000);
    EXPECT_EQ(pieces(), (std::vector<Piece> { { 3000, 1000, 0, true } }));
    EXPECT_TRUE(source.prepared.empty());
}

TEST_F(SegmentFeederTest, ASegmentBeganBeforeTheRequestStartsAtItsFirstSampleAndStopsAtTheLimit) {
    const struct {
        std::int64_t limit;
        std::vector<Piece> expected;
    } cases[] {
        { ZSPSegmentFeeder::noLimit, { { 1000, 2000, 200, false } } },
        { 1200, { { 1000, 200, 200, false }, { 1200, 800, 0, true } } },
        { 1000, { { 1000, 1000, 0, true } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        feeder.setFeedLimit(c.limit);
        feeder.locate(1000);
        add(800, 2200);
        feeder.feed(&source, 0, 1000, 2000);
        EXPECT_EQ(pieces(), c.expected);
    }
}

TEST_F(SegmentFeederTest, WhatCannotPlayLeavesSilence) {
    FSharedHolder<PAudioSegment> foreign(new PAudioSegment);
    add(0, 0);
    add(100, 300, foreign.get());
    feeder.feed(&source, 1, 0, 1000);
    EXPECT_EQ(pieces(), (std::vector<Piece> { { 0, 1000, 0, true } })) << "a zero length and another kind of stream";
    feeder.feed(nullptr, 2, 0, 1000);
    EXPECT_EQ(pieces(), (std::vector<Piece> { { 0, 1000, 0, true } })) << "no source";
    EXPECT_EQ(feeder.fedPosition(2), 1000);
}

TEST_F(SegmentFeederTest, ALaterSegmentWaitsForItsRangeAndALocateDropsIt) {
    add(2500, 500);
    feeder.feed(&source, 0, 0, 1000);
    EXPECT_EQ(pieces(), (std::vector<Piece> { { 0, 1000, 0, true } }));
    feeder.feed(&source, 0, 1000, 2000);
    EXPECT_EQ(pieces(), (std::vector<Piece> { { 1000, 1000, 0, true } }));
    EXPECT_EQ(source.asked.size(), 1u) << "held, not asked for again";
    feeder.feed(&source, 0, 2000, 3000);
    EXPECT_EQ(pieces(), (std::vector<Piece> { { 2000, 500, 0, true }, { 2500, 500, 0, false } }));

    add(5000, 500);
    feeder.feed(&source, 0, 3000, 4000);
    pieces();
    feeder.locate(0);
    feeder.feed(&source, 0, 0, 1000);
    feeder.feed(&source, 0, 5000, 6000);
    EXPECT_EQ(pieces(), (std::vector<Piece> { { 0, 1000, 0, true }, { 5000, 1000, 0, true } }));
}

TEST_F(SegmentFeederTest, ARepeatedRangePreparesTheSourceThere) {
    add(0, 3000);
    feeder.feed(&source, 0, 0, 1000);
    pieces();
    feeder.feed(&source, 0, 500, 1500);
    ASSERT_EQ(source.prepared.size(), 1u);
    EXPECT_DOUBLE_EQ(source.prepared[0], 0.5);
}

TEST_F(SegmentFeederTest, MaterialShortenedWhilePlayingLeavesNoGapBeforeWhatWasPlacedAfterIt) {
    // An event long enough to run past the first request, then an edit: the engine asks
    // again from the start of the new material, which now ends sooner and has a clip after it.
    add(0, 6000);
    feeder.feed(&source, 0, 0, 1000);
    pieces();
    add(0, 3000);
    add(3500, 500);
    feeder.feed(&source, 0, 0, 1000);
    EXPECT_EQ(feeder.fedPosition(0), 3000) << "fed as far as the new material reaches";
    feeder.feed(&source, 0, 1000, 2000);
    feeder.feed(&source, 0, 2000, 3000);
    feeder.feed(&source, 0, 3000, 4000);
    EXPECT_EQ(pieces(),
              (std::vector<Piece> { { 0, 3000, 0, false }, { 3000, 500, 0, true }, { 3500, 500, 0, false } }));
}

TEST_F(SegmentFeederTest, AMemoryBlockIsFreedOnceTheEngineMarksItOrRefusesItsSegment) {
    FSharedHolder<AudioMemoryStream> memory(AudioMemoryStream::forFloatFrames(1, static_cast<float>(feederRate)));
    ASSERT_TRUE(memory->setLength(2000));
    add(0, 1000, memory.get());
    feeder.feed(&source, 0, 0, 1000);
    ASSERT_EQ(appended.size(), 1u);
    unsigned char* block = appended[0].memory;
    ASSERT_NE(block, nullptr);
    feeder.releaseMemoryBlocks(false);
    EXPECT_EQ(feeder.pendingMemoryBlocks(), 1u) << "still read by the engine";
    block[0] = 1;
    feeder.releaseMemoryBlocks(false);
    EXPECT_EQ(feeder.pendingMemoryBlocks(), 0u);

    ZSPSegmentFeeder refusing(&refuse);
    refusing.setSampleRate(feederRate);
    add(0, 1000, memory.get());
    refusing.feed(&source, 0, 0, 1000);
    EXPECT_EQ(refusing.pendingMemoryBlocks(), 0u) << "no engine will ever mark a refused block";
}

// Fed ahead, then asked again from the start (an offline render after the rings were filled
// while the transport stood): the pieces after the first one are fed where they play, not
// skipped up to where the earlier feed had reached.
TEST_F(SegmentFeederTest, ARestartFeedsEveryPieceAgainRatherThanSkippingToTheOldEnd) {
    add(0, 500);
    add(500, 1000);
    add(1500, 500);
    for (std::int64_t at = 0; at < 3000; at += 500) feeder.feed(&source, 0, at, at + 500);
    pieces();
    add(0, 500);
    add(500, 1000);
    add(1500, 500);
    for (std::int64_t at = 0; at < 2000; at += 500) feeder.feed(&source, 0, at, at + 500);
    EXPECT_EQ(pieces(),
              (std::vector<Piece> { { 0, 500, 0, false }, { 500, 1000, 0, false }, { 1500, 500, 0, false } }));
    EXPECT_EQ(feeder.fedPosition(0), 2000);
}

TEST_F(SegmentFeederTest, FileSegmentsNameTheirFileLayoutAndGain) {
    add(0, 1000);
    source.queue.back()->setGain(0.5f);
    feeder.feed(&source, 0, 0, 1000);
    ASSERT_EQ(appended.size(), 1u);
    const VE_Segment& s = appended[0];
    EXPECT_EQ(s.format, VE_FormatMono);
    EXPECT_EQ(s.bits, 16);
    EXPECT_EQ(s.sourceChannels, 1);
    EXPECT_EQ(s.dataOffset, 44);
    EXPECT_FLOAT_EQ(s.gain, 0.5f);
    EXPECT_FLOAT_EQ(s.gain2, 0.5f);
    EXPECT_DOUBLE_EQ(s.sampleRate, feederRate);
}

TEST(SegmentFormat, CodesFollowWidthTypeAndChannels) {
    const struct {
        int bits, channels, type;
        std::int16_t code;
    } cases[] {
        { 8, 1, AudioStream::signedSamples, 1 },   { 8, 1, AudioStream::unsignedSamples, 5 },
        { 16, 1, AudioStream::signedSamples, 2 },  { 24, 1, AudioStream::signedSamples, 2 },
        { 32, 1, AudioStream::floatSamples, 7 },   { 8, 2, AudioStream::signedSamples, 3 },
        { 8, 6, AudioStream::unsignedSamples, 6 }, { 24, 2, AudioStream::signedSamples, 4 },
        { 32, 2, AudioStream::signedSamples, 8 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZSPSegmentFeeder::formatCode(c.bits, c.channels, c.type), c.code)
            << c.bits << " bits, " << c.channels << " channels";
}
