#include "collect/CmBitSet.h"

#include <gtest/gtest.h>

namespace {

TEST(CmBitSet, SetGrowsAndTheOtherOperationsIgnoreOutOfRange) {
    CmBitSet bits;
    EXPECT_EQ(bits.getSize(), 0);
    EXPECT_EQ(bits.firstSet(), CmBitSet::noBit);
    EXPECT_EQ(bits.lastSet(), CmBitSet::noBit);
    bits.set(31);
    EXPECT_EQ(bits.getSize(), 32);
    EXPECT_EQ(bits.getWordCount(), 1);
    bits.set(32);  // the first bit of a second word
    EXPECT_EQ(bits.getSize(), 33);
    EXPECT_EQ(bits.getWordCount(), 2);
    EXPECT_TRUE(bits.test(31));
    EXPECT_TRUE(bits.test(32));
    EXPECT_FALSE(bits.test(33));
    EXPECT_FALSE(bits.test(-1));
    bits.set(-1);
    bits.clear(40);
    EXPECT_EQ(bits.getSize(), 33);
    EXPECT_EQ(bits.countSet(), 2);
    EXPECT_EQ(bits.firstSet(), 31);
    EXPECT_EQ(bits.lastSet(), 32);
    bits.clear(31);
    EXPECT_EQ(bits.firstSet(), 32);
    bits.clearAll();
    EXPECT_TRUE(bits.isEmpty());
}

TEST(CmBitSet, SetAllFillsWholeWordsWhichEqualityCompares) {
    CmBitSet all(33);
    all.setAll();
    EXPECT_EQ(all.countSet(), 33);
    EXPECT_EQ(all.lastSet(), 32);
    CmBitSet oneByOne(33);
    for (int i = 0; i < 33; ++i) oneByOne.set(i);
    EXPECT_EQ(oneByOne.countSet(), 33);
    // The unused bits of the last word differ.
    EXPECT_FALSE(all.equals(&oneByOne));
    EXPECT_TRUE(all.differs(&oneByOne));
    CmBitSet copy(all);
    EXPECT_TRUE(copy.equals(&all));
    EXPECT_FALSE(CmBitSet(32).equals(&all));
}

TEST(CmBitSet, ResizeWithinTheLastWordKeepsItsBits) {
    CmBitSet bits(32);
    bits.set(30);
    bits.resize(10);
    EXPECT_EQ(bits.getWordCount(), 1);
    EXPECT_TRUE(bits.isEmpty());  // bit 30 is above the size now
    bits.resize(31);
    EXPECT_TRUE(bits.test(30));  // and back again
    bits.resize(64);
    EXPECT_EQ(bits.getWordCount(), 2);
    EXPECT_TRUE(bits.test(30));
    EXPECT_FALSE(bits.test(63));
    bits.resize(0);
    EXPECT_EQ(bits.getWordCount(), 0);
    EXPECT_EQ(bits.countSet(), 0);
}

}  // namespace
