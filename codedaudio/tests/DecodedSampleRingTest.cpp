#include "codedaudio/DecodedSampleRing.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

std::vector<std::int16_t> counting(int first, int count) {
    std::vector<std::int16_t> values(static_cast<std::size_t>(count));
    std::iota(values.begin(), values.end(), static_cast<std::int16_t>(first));
    return values;
}

TEST(DecodedSampleRingTest, WrapsAndGrowsInOrder) {
    DecodedSampleRing ring;
    ring.reset(8);
    EXPECT_EQ(ring.getFree(), 8);
    EXPECT_EQ(ring.append(counting(0, 6).data(), 6), 6);
    std::vector<std::int16_t> out(16);
    EXPECT_EQ(ring.take(out.data(), 4), 4);
    // Written across the end of the storage.
    EXPECT_EQ(ring.append(counting(6, 6).data(), 6), 6);
    EXPECT_EQ(ring.getFree(), 0);
    EXPECT_EQ(ring.append(counting(100, 1).data(), 1), 0);
    ring.grow(5);
    EXPECT_EQ(ring.getCapacity(), 13);
    EXPECT_EQ(ring.append(counting(12, 5).data(), 5), 5);
    EXPECT_EQ(ring.take(out.data(), 16), 13);
    EXPECT_EQ(std::vector<std::int16_t>(out.begin(), out.begin() + 13), counting(4, 13));
    EXPECT_EQ(ring.getHeld(), 0);
}

}  // namespace
