#include "platform/rewire/ReWireRing.h"

#include <gtest/gtest.h>

#include <thread>

namespace rewire {

TEST(ReWireRing, OneSlotStaysFreeSoTheLastPushIsDroppedWhenFull) {
    Ring<int> ring(1024);
    int refused = 0;
    for (int i = 0; i < 1024; ++i) refused += ring.push(i) ? 0 : 1;
    EXPECT_EQ(ring.size(), 1023U);
    EXPECT_EQ(refused, 1) << "the 1024th entry is dropped while 1023 wait";
    int value = -1;
    ASSERT_TRUE(ring.pop(value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(ring.push(2000)) << "a taken entry makes room again";
    for (int expected = 1; expected < 1023; ++expected) {
        ASSERT_TRUE(ring.pop(value));
        ASSERT_EQ(value, expected);
    }
    ASSERT_TRUE(ring.pop(value));
    EXPECT_EQ(value, 2000);
    EXPECT_FALSE(ring.pop(value));
    EXPECT_TRUE(ring.empty());
}

TEST(ReWireRing, ARingWithoutStorageRefusesEverything) {
    Ring<int> ring;
    int value = 0;
    EXPECT_FALSE(ring.push(1));
    EXPECT_FALSE(ring.pop(value));
    EXPECT_EQ(ring.peek(), nullptr);
}

TEST(ReWireRing, AWriterAndAReaderOnTwoThreadsSeeEveryRecordInOrder) {
    Ring<long> ring(64);
    constexpr long count = 200000;
    std::thread writer([&ring] {
        for (long i = 0; i < count;)
            if (ring.push(i)) ++i;
    });
    long next = 0;
    long value = 0;
    bool ordered = true;
    while (next < count)
        if (ring.pop(value)) ordered = ordered && value == next++;
    writer.join();
    EXPECT_TRUE(ordered);
}

}  // namespace rewire
