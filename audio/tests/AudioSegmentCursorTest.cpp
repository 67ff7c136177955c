// The cursor that cuts cluster segments into file segments: one file, the
// joint of two files, gaps in the cluster, clusters without a piece, and the
// refusals (no source, a rate of 0).

#include "audio/MAudioSegmentCursor.h"
#include "audiofile/AudioCluster.h"
#include "audiofile/tests/MemoryAudioStream.h"
#include "collect/FSharedHolder.h"
#include "devices/PAudioSegment.h"
#include "storage/FNPath.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

constexpr float streamRate { 1000.0f };

class ListSource : public MAudioSegmentCursor::Source {
public:
    ~ListSource() override {
        for (PAudioSegment* segment : segments) segment->release();
    }
    // Start, end and offset in seconds.
    void add(AudioCluster* cluster, double start, double end, double offset, float gain = 1.0f) {
        auto* segment = new PAudioSegment();
        segment->setTarget(cluster);
        segment->setStart(start);
        segment->setEnd(end);
        segment->setOffset(offset);
        segment->setGain(gain);
        segments.push_back(segment);
    }
    PAudioSegment* nextClusterSegment() override {
        if (segments.empty()) return nullptr;
        PAudioSegment* next = segments.front();
        segments.pop_front();
        return next;
    }
    void resetSource() override { ++resets; }

    std::deque<PAudioSegment*> segments;
    int resets { 0 };
};

class FixedRate : public MAudioSegmentCursor::Owner {
public:
    float getCursorSampleRate() const override { return value; }
    float value { streamRate };
};

FSharedHolder<MemoryAudioStream> streamOf(int frames) {
    FSharedHolder<MemoryAudioStream> stream(new MemoryAudioStream(streamRate, 16, 1));
    stream->setSamples(std::vector<std::int16_t>(static_cast<std::size_t>(frames), 1));
    return stream;
}

struct Piece {
    const AudioStream* stream;
    double start;
    double end;
    double offset;
    float gain;
};

bool operator==(const Piece& a, const Piece& b) {
    auto near = [](double x, double y) { return std::abs(x - y) < 1e-9; };
    return a.stream == b.stream && near(a.start, b.start) && near(a.end, b.end) && near(a.offset, b.offset) &&
           a.gain == b.gain;
}

std::ostream& operator<<(std::ostream& out, const Piece& piece) {
    return out << "{" << piece.stream << " S " << piece.start << " E " << piece.end << " O " << piece.offset << " G "
               << piece.gain << "}";
}

class AudioSegmentCursorTest : public ::testing::Test {
protected:
    std::vector<Piece> drain() {
        std::vector<Piece> pieces;
        while (PAudioSegment* made = cursor.nextFileSegment()) {
            pieces.push_back({ static_cast<const AudioStream*>(made->getTarget()), made->getStart(), made->getEnd(),
                               made->getOffset(), made->getGain() });
            made->release();
        }
        return pieces;
    }

    FSharedHolder<MemoryAudioStream> first { streamOf(2000) };
    FSharedHolder<MemoryAudioStream> second { streamOf(3000) };
    ListSource source;
    FixedRate owner;
    MAudioSegmentCursor cursor { &source, &owner };
};

}  // namespace

TEST_F(AudioSegmentCursorTest, AOneFileClusterGivesOneSegmentWithTheSameSpanOffsetAndGain) {
    FSharedHolder<AudioCluster> cluster(new AudioCluster(first.get()));
    source.add(cluster.get(), 10.0, 10.5, 0.25, 0.5f);
    EXPECT_EQ(drain(), (std::vector<Piece> { { first.get(), 10.0, 10.5, 0.25, 0.5f } }));
    EXPECT_FALSE(cursor.hasCurrent());
}

TEST_F(AudioSegmentCursorTest, TheJointOfTwoFilesSplitsTheSegmentThere) {
    // Cluster: 2 s of the first file, then 1 s of the second from its frame 500.
    FSharedHolder<AudioCluster> cluster(new AudioCluster(first.get()));
    FSharedHolder<AudioCluster> tail(new AudioCluster(second.get()));
    FSharedHolder<AudioCluster> piece(tail->createSubCluster(500, 1000));
    ASSERT_TRUE(piece);
    ASSERT_TRUE(cluster->insertRange(2000, 1000, piece.get()));
    ASSERT_EQ(cluster->getSegmentCount(), 2);
    // Plays cluster 1.5 .. 2.75 s at song time 5 s.
    source.add(cluster.get(), 5.0, 6.25, 1.5);
    const std::vector<Piece> expected {
        { first.get(), 5.0, 5.5, 1.5, 1.0f },
        { second.get(), 5.5, 6.25, 0.5, 1.0f },
    };
    EXPECT_EQ(drain(), expected);
}

TEST_F(AudioSegmentCursorTest, GapsShiftThePieceOrEndTheSegment) {
    // Cluster: first file 0..1 s, silence 1..1.2 s, second file 1.2..2.2 s.
    FSharedHolder<AudioCluster> cluster(new AudioCluster(first.get()));
    ASSERT_TRUE(cluster->removeRange(1000, 1000));
    FSharedHolder<AudioCluster> tail(new AudioCluster(second.get()));
    FSharedHolder<AudioCluster> piece(tail->createSubCluster(0, 1000));
    ASSERT_TRUE(cluster->insertRange(1000, 1000, piece.get()));
    ASSERT_TRUE(cluster->insertRange(1000, 200, nullptr));
    ASSERT_EQ(cluster->getSegmentCount(), 3);

    struct Case {
        const char* name;
        double start, end, offset;
        std::vector<Piece> expected;
    };
    const std::vector<Case> cases {
        { "across the gap",
          0.0,
          2.0,
          0.5,
          { { first.get(), 0.0, 0.5, 0.5, 1.0f }, { second.get(), 0.7, 1.7, 0.0, 1.0f } } },
        { "starting inside the gap", 0.0, 0.5, 1.1, { { second.get(), 0.1, 0.5, 0.0, 1.0f } } },
        { "a gap that reaches the end", 0.0, 0.55, 0.5, { { first.get(), 0.0, 0.5, 0.5, 1.0f } } },
        { "inside the gap alone", 3.0, 3.05, 1.1, {} },
        { "past every piece", 0.0, 1.0, 2.5, {} },
    };
    for (const Case& c : cases) {
        source.add(cluster.get(), c.start, c.end, c.offset);
        EXPECT_EQ(drain(), c.expected) << c.name;
        EXPECT_FALSE(cursor.hasCurrent()) << c.name;
    }
}

TEST_F(AudioSegmentCursorTest, SegmentsWithoutPiecesAreSkippedInALoop) {
    FSharedHolder<AudioCluster> empty(new AudioCluster());
    FSharedHolder<AudioCluster> cluster(new AudioCluster(first.get()));
    // Far more empty segments than a recursion per segment could take on a feeder stack.
    for (int i = 0; i < 100000; ++i) source.add(empty.get(), i, i + 1.0, 0.0);
    source.add(cluster.get(), 1.0, 1.5, 0.0);
    EXPECT_EQ(drain(), (std::vector<Piece> { { first.get(), 1.0, 1.5, 0.0, 1.0f } }));
}

TEST_F(AudioSegmentCursorTest, NoSourceOwnerOrRateGivesNothingAndResetStartsOver) {
    FSharedHolder<AudioCluster> cluster(new AudioCluster(first.get()));
    MAudioSegmentCursor withoutOwner(&source, nullptr);
    source.add(cluster.get(), 0.0, 1.5, 0.0);
    EXPECT_EQ(withoutOwner.nextFileSegment(), nullptr);
    owner.value = 0.0f;
    EXPECT_EQ(cursor.nextFileSegment(), nullptr) << "a rate of 0 is refused";
    EXPECT_EQ(source.segments.size(), 1u) << "nothing was taken";

    owner.value = streamRate;
    FSharedHolder<AudioCluster> joined(new AudioCluster(first.get()));
    FSharedHolder<AudioCluster> tail(new AudioCluster(second.get()));
    ASSERT_TRUE(joined->insertRange(2000, 3000, tail.get()));
    source.segments.front()->setTarget(joined.get());
    source.segments.front()->setEnd(4.0);
    FSharedHolder<PAudioSegment> firstPiece(cursor.nextFileSegment());
    ASSERT_TRUE(firstPiece);
    EXPECT_TRUE(cursor.hasCurrent()) << "the second file is still to come";
    cursor.reset();
    EXPECT_FALSE(cursor.hasCurrent());
    EXPECT_EQ(cursor.getPosition(), 0);
    EXPECT_EQ(source.resets, 1);
    EXPECT_EQ(cursor.nextFileSegment(), nullptr);
}
