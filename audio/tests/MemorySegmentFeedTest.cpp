// Rendered fades reach the engine from memory: the segment feeder copies the frames a
// memory stream holds into a block for the engine and frees it once the engine lets go.

#include "audiofile/AudioMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "devices/PAudioSegment.h"
#include "devices/PInput.h"
#include "zspmixer/ZSPSegmentFeeder.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

constexpr double feedRate { 1000.0 };

std::vector<VE_Segment> appended;

int keep(const VE_Segment* segment) {
    appended.push_back(*segment);
    return 1;
}

// Hands out one segment.
class OneSegment : public PInput {
public:
    explicit OneSegment(PAudioSegment* segment) : segment(segment) { }
    ~OneSegment() override {
        if (segment) segment->release();
    }
    CmObject* pullAt(std::intptr_t) override { return std::exchange(segment, nullptr); }

private:
    PAudioSegment* segment { nullptr };
};

}  // namespace

TEST(MemorySegmentFeed, FramesAreCopiedIntoABlockFreedOnceTheEngineLetsGo) {
    appended.clear();
    FSharedHolder<AudioMemoryStream> memory(AudioMemoryStream::forFloatFrames(1, static_cast<float>(feedRate)));
    std::vector<float> frames(400);
    for (std::size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<float>(i);
    ASSERT_EQ(memory->writeFrames(static_cast<std::int64_t>(frames.size()), frames.data()), 400);
    auto* segment = new PAudioSegment;
    segment->setTarget(memory.get());
    segment->setStart(0.1);
    segment->setLength(0.3);
    segment->setOffset(0.05);
    OneSegment source(segment);
    ZSPSegmentFeeder feeder(&keep);
    feeder.setSampleRate(feedRate);
    feeder.feed(&source, 0, 200, 1000);

    ASSERT_EQ(appended.size(), 2u);
    const VE_Segment& s = appended[0];
    ASSERT_NE(s.memory, nullptr);
    EXPECT_EQ(s.position, 200);
    EXPECT_EQ(s.length, 200);
    EXPECT_EQ(s.format, VE_FormatMono32);
    EXPECT_EQ(s.sampleType, VE_SampleFloat);
    const auto* samples = reinterpret_cast<const float*>(s.memory + s.dataOffset);
    EXPECT_EQ(samples[0], 150.0f) << "the offset and the part before the request are skipped";
    EXPECT_EQ(samples[199], 349.0f);
    EXPECT_EQ(appended[1].format, VE_FormatSilence);
    EXPECT_EQ(appended[1].position, 400);

    feeder.releaseMemoryBlocks(false);
    EXPECT_EQ(feeder.pendingMemoryBlocks(), 1u) << "still read by the engine";
    s.memory[0] = 1;
    feeder.releaseMemoryBlocks(false);
    EXPECT_EQ(feeder.pendingMemoryBlocks(), 0u);
}
