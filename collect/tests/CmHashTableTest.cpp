#include "TestElements.h"

#include "collect/CmHashTable.h"
#include "collect/CmHashTableIterator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Ownership = CmContainer::Ownership;

// An element whose hash ignores the bucket count it is given.
class WildHash : public SharedItem {
public:
    using SharedItem::SharedItem;
    int hash(int) const override { return -number * 1000003; }
};

class CmHashTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        liveElements = 0;
        table.setOwnership(Ownership::owns);
        for (int number : { 1, 11, 2, 21, 5 }) table.add(new SharedItem(number));
    }

    CmHashTable table;  // 10 buckets: 1, 11 and 21 share one
};

TEST_F(CmHashTableTest, CountsElementsAndKeepsItsBuckets) {
    EXPECT_EQ(table.getCount(), 5);
    EXPECT_EQ(table.getCapacity(), CmHashTable::defaultBucketCount);
    EXPECT_FALSE(table.isEmpty());
    // Bucket order, each bucket in insertion order.
    EXPECT_EQ(numbersOf<SharedItem>(table), (std::vector<int> { 1, 11, 21, 2, 5 }));
    CmHashTableIterator it(&table);
    it.goLast();
    std::vector<int> backwards;
    while (!it.isDone()) backwards.push_back(static_cast<SharedItem*>(it.previous())->number);
    EXPECT_EQ(backwards, (std::vector<int> { 5, 2, 21, 11, 1 }));

    table.removeAll();
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(table.getCapacity(), 10);
    EXPECT_EQ(liveElements, 0);
}

TEST_F(CmHashTableTest, FindsAndRemovesInTheProbesBucket) {
    const SharedItem eleven(11);
    EXPECT_EQ(static_cast<SharedItem*>(table.find(&eleven))->number, 11);
    EXPECT_TRUE(table.containsEqual(&eleven));
    EXPECT_EQ(table.occurrencesOf(&eleven), 1);
    EXPECT_TRUE(table.removeObject(&eleven));
    EXPECT_FALSE(table.removeObject(&eleven));
    EXPECT_EQ(liveElements, 5);  // four and the probe
    EXPECT_TRUE(table.removeAtIndex(1));  // 21, second of its bucket
    EXPECT_FALSE(table.removeAtIndex(3));
    auto it = table.createIterator();
    it->next();
    EXPECT_TRUE(table.removeAt(it.get()));  // the 2
    EXPECT_EQ(numbersOf<SharedItem>(table), (std::vector<int> { 1, 5 }));
    EXPECT_EQ(liveElements, 3);
}

TEST_F(CmHashTableTest, RehashMovesEveryElement) {
    ASSERT_TRUE(table.rehash(3));
    EXPECT_EQ(table.getCapacity(), 3);
    EXPECT_EQ(table.getCount(), 5);
    // Buckets 0, 1, 2 of numbers mod 3, each in the order moved.
    EXPECT_EQ(numbersOf<SharedItem>(table), (std::vector<int> { 21, 1, 11, 2, 5 }));
    const SharedItem five(5);
    EXPECT_NE(table.find(&five), nullptr);
    ASSERT_TRUE(table.rehash(0));
    EXPECT_EQ(table.getCapacity(), 1);
    EXPECT_EQ(table.getCount(), 5);
}

TEST_F(CmHashTableTest, TablesWithoutBucketsOrWithWildHashes) {
    CmHashTable none(0);
    SharedItem item(1);
    EXPECT_FALSE(none.add(&item));
    EXPECT_EQ(none.find(&item), nullptr);
    EXPECT_TRUE(none.createIterator()->isDone());

    CmHashTable wild(7);
    wild.setOwnership(Ownership::owns);
    for (int number = 1; number <= 20; ++number) ASSERT_TRUE(wild.add(new WildHash(number)));
    const WildHash probe(13);
    EXPECT_NE(wild.find(&probe), nullptr);
    EXPECT_TRUE(wild.removeObject(&probe));
    EXPECT_EQ(wild.getCount(), 19);
}

TEST_F(CmHashTableTest, RemovalReleasesPerTheMode) {
    for (Ownership mode : { Ownership::none, Ownership::owns, Ownership::shares }) {
        SCOPED_TRACE(static_cast<int>(mode));
        liveElements = 0;
        auto* a = new SharedItem(1);
        auto* b = new SharedItem(2);
        {
            CmHashTable shared(4);
            shared.setOwnership(mode);
            shared.add(a);
            shared.add(b);
            EXPECT_TRUE(shared.removeObject(a));
        }
        EXPECT_EQ(liveElements, mode == Ownership::owns ? 0 : 2);
        if (mode != Ownership::owns) {
            EXPECT_EQ(a->release(), 0);
            EXPECT_EQ(b->release(), 0);
        }
    }
}

TEST_F(CmHashTableTest, CopiesTakeTheBucketCount) {
    CmHashTable copy(table);
    EXPECT_EQ(copy.getCapacity(), 10);
    EXPECT_EQ(numbersOf<SharedItem>(copy), numbersOf<SharedItem>(table));
    EXPECT_EQ(liveElements, 10);
    CmHashTable fromTable(&table);
    EXPECT_EQ(fromTable.getCapacity(), 5);  // as many buckets as elements
    CmHashTable assigned(2);
    assigned.assign(&table);
    EXPECT_EQ(assigned.getCapacity(), 10);
    EXPECT_EQ(assigned.getCount(), 5);
}

}  // namespace
