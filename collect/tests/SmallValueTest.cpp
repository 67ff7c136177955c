#include "collect/CmBTree.h"
#include "collect/FIDSet.h"
#include "collect/FIndex.h"
#include "collect/FPointer.h"

#include <gtest/gtest.h>

namespace {

TEST(FIDSet, HandsOutConsecutiveIdsAndNeverTakesThemBack) {
    FIDSet ids(1000);
    EXPECT_EQ(ids.nextId(), 1000);
    EXPECT_EQ(ids.nextId(), 1001);
    ids.releaseId(1001);
    EXPECT_EQ(ids.nextId(), 1002);
    CmObject* copy = ids.clone();
    EXPECT_EQ(static_cast<FIDSet*>(copy)->nextId(), 1003);
    copy->release();
    EXPECT_EQ(FIDSet().nextId(), 0);
}

TEST(FIndex, EqualityStaysThatOfTheObject) {
    FIndex a(5);
    FIndex b(5);
    EXPECT_FALSE(a.isEqual(&b));
    CmObject* copy = a.clone();
    EXPECT_EQ(static_cast<FIndex*>(copy)->getValue(), 5);
    copy->release();
}

TEST(FPointer, OrdersByTheValueButEqualsOnlyItself) {
    int values[2] {};
    FPointer low(&values[0]);
    FPointer sameLow(&values[0]);
    FPointer high(&values[1]);
    EXPECT_EQ(low.compare(&sameLow), 0);
    EXPECT_FALSE(low.isEqual(&sameLow));
    EXPECT_EQ(low.compare(&high), -1);
    EXPECT_EQ(high.compare(&low), 1);
    CmObject* copy = high.clone();
    EXPECT_EQ(static_cast<FPointer*>(copy)->getValue(), &values[1]);
    copy->release();

    // Sorted containers find pointers by value.
    CmBTree tree;
    tree.add(&high);
    tree.add(&low);
    EXPECT_EQ(tree.find(&sameLow), &low);
    EXPECT_EQ(tree.at(1), &high);
}

}  // namespace
