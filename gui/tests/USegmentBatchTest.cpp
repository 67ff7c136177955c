// Batched line segments: continuing segments merge, and one flush draws all.

#include "gui/drawing/USegmentBatch.h"
#include "gui/tests/TestCanvas.h"

#include <gtest/gtest.h>

namespace {

std::vector<int> valuesOf(const USegmentBatch& batch) {
    std::vector<int> values;
    for (int i = 0; i < batch.getCount(); ++i) values.push_back(batch.getValue(i));
    return values;
}

TEST(USegmentBatch, ASegmentContinuingThePreviousOnItsLineStretchesIt) {
    TestCanvas canvas;
    USegmentBatch batch(canvas.device);
    batch.addSegment(5, 10, 5, 2);
    EXPECT_EQ(valuesOf(batch), (std::vector<int> { 5, 2, 5, 10 })) << "ends ordered";
    batch.addSegment(5, 10, 5, 20);
    EXPECT_EQ(valuesOf(batch), (std::vector<int> { 5, 2, 5, 20 }));
    batch.addSegment(5, 25, 5, 28);
    EXPECT_EQ(batch.getCount(), 8) << "a gap starts a new segment";
    batch.addSegment(1, 3, 9, 3);
    batch.addSegment(9, 3, 12, 3);
    EXPECT_EQ(batch.getCount(), 12);
    EXPECT_EQ(batch.getValue(10), 12);
    batch.flush();
    EXPECT_EQ(batch.getCount(), 0);
    EXPECT_NE(canvas.at(5, 15), 0xFFFFFFu) << "drawn in one call";
    EXPECT_NE(canvas.at(11, 3), 0xFFFFFFu);
}

TEST(USegmentBatch, ASlantedSegmentKeepsItsDirection) {
    TestCanvas canvas;
    USegmentBatch batch(canvas.device);
    batch.addSegment(10, 2, 2, 20);  // falling to the left
    batch.addSegment(20, 20, 30, 2);  // rising to the right
    EXPECT_EQ(valuesOf(batch), (std::vector<int> { 2, 20, 10, 2, 20, 20, 30, 2 })) << "ends swapped as points";
    batch.flush();
    EXPECT_NE(canvas.at(3, 18), 0xFFFFFFu) << "near (2, 20), not (2, 2)";
    EXPECT_EQ(canvas.at(3, 3), 0xFFFFFFu);
}

TEST(USegmentBatch, AFullBatchDrawsItselfAndAnEmptyOneDrawsNothing) {
    TestCanvas canvas;
    USegmentBatch batch(canvas.device);
    batch.flush();
    EXPECT_TRUE(canvas.other().empty());
    for (int i = 0; i < USegmentBatch::capacity / 4; ++i) batch.addSegment(i % 40, 0, i % 40 + 1, 29);
    EXPECT_EQ(batch.getCount(), 0);
    EXPECT_FALSE(canvas.other().empty());
}

}  // namespace
