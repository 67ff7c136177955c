#include "zspmixer/ChannelMask.h"

#include <gtest/gtest.h>

TEST(ChannelMask, SizeIsClampedAndRefusedAboveCapacity) {
    ChannelMask big(5000);
    EXPECT_EQ(big.getSize(), 2048);
    big.set(2047);
    big.set(501);
    EXPECT_FALSE(big.setSize(2049));
    EXPECT_EQ(big.getSize(), 2048);
    EXPECT_TRUE(big.setSize(502));
    EXPECT_TRUE(big.isSet(501));
    EXPECT_TRUE(big.setSize(2048));
    EXPECT_TRUE(big.isSet(2047)) << "shrinking the size leaves the flags";
}

TEST(ChannelMask, EmptySets) {
    ChannelMask empty(0);
    empty.set(3);  // beyond the size: not counted, not seen
    EXPECT_EQ(empty.count(), 0);
    EXPECT_FALSE(empty.isAnySet());
    EXPECT_TRUE(ChannelMask(0).equals(ChannelMask(0)));
    EXPECT_FALSE(ChannelMask(10).equals(ChannelMask(11))) << "different sizes are never equal";
}

TEST(ChannelMask, ThirtyThreeFlagsSpanTwoWords) {
    ChannelMask a(33);
    a.set(32);
    EXPECT_EQ(a.data()[1], 1u);
    ChannelMask b(33);
    EXPECT_FALSE(a.equals(b));
    b = a;
    EXPECT_TRUE(b.isSet(32));
    EXPECT_TRUE(a.equals(b));
    EXPECT_EQ(a.count(), 1);
    a.clearAll();
    EXPECT_FALSE(a.isAnySet());
}

TEST(ChannelMask, IntersectClearsWhatTheSmallerCannotHold) {
    ChannelMask large(502);
    ChannelMask small(100);
    for (int f : { 5, 6, 99, 100, 300, 501 }) large.set(f);
    for (int f : { 6, 7, 99 }) small.set(f);
    large.intersect(small);
    EXPECT_EQ(large.getSize(), 502);
    EXPECT_EQ(large.count(), 2);
    EXPECT_TRUE(large.isSet(6));
    EXPECT_TRUE(large.isSet(99));

    ChannelMask united(502);
    united.set(400);
    united.unite(small);
    EXPECT_EQ(united.count(), 4);
}

TEST(ChannelMask, AssignTakesTheOtherSize) {
    ChannelMask a(10);
    ChannelMask b(64);
    b.set(63);
    a.assign(b);
    EXPECT_EQ(a.getSize(), 64);
    EXPECT_TRUE(a.isSet(63));
    a.setTo(63, false);
    EXPECT_FALSE(a.isSet(63));
}
