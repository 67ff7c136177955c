#include "TestElements.h"

#include "collect/CmArray.h"
#include "collect/CmArrayIterator.h"
#include "collect/CmLinkedList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Ownership = CmContainer::Ownership;

class CmArrayTest : public ::testing::Test {
protected:
    void SetUp() override { liveElements = 0; }

    static void fill(CmArray& array, const std::vector<int>& numbers) {
        for (int number : numbers) ASSERT_TRUE(array.add(new SharedItem(number)));
    }
};

TEST_F(CmArrayTest, GrowsByItsStepAndNeverWithStepZero) {
    CmArray array;  // capacity 0, step 10: what the factory makes
    array.setOwnership(Ownership::owns);
    EXPECT_EQ(array.getCapacity(), 0);
    fill(array, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 });
    EXPECT_EQ(array.getCapacity(), 10);
    fill(array, { 10 });
    EXPECT_EQ(array.getCapacity(), 20);

    // Built from another container: exactly its count of slots and no growth.
    CmLinkedList source;
    source.setOwnership(Ownership::owns);
    for (int i = 0; i < 5; ++i) source.append(new SharedItem(i));
    CmArray copy(&source);
    EXPECT_EQ(copy.getCapacity(), 5);
    EXPECT_EQ(copy.getGrowStep(), 0);
    EXPECT_EQ(copy.getCount(), 5);
    auto* sixth = new SharedItem(6);
    EXPECT_FALSE(copy.add(sixth));
    EXPECT_FALSE(copy.insertAt(0, sixth));
    EXPECT_EQ(copy.getCount(), 5);
    sixth->release();
}

TEST_F(CmArrayTest, SetCapacityReleasesWhatNoLongerFitsPerTheMode) {
    for (Ownership mode : { Ownership::none, Ownership::owns, Ownership::shares }) {
        SCOPED_TRACE(static_cast<int>(mode));
        liveElements = 0;
        std::vector<SharedItem*> items;
        for (int i = 0; i < 5; ++i) items.push_back(new SharedItem(i));
        CmArray array(5, 0);
        array.setOwnership(mode);
        for (SharedItem* item : items) array.add(item);
        ASSERT_TRUE(array.setCapacity(2));
        EXPECT_EQ(array.getCount(), 2);
        EXPECT_EQ(array.getCapacity(), 2);
        EXPECT_EQ(liveElements, mode == Ownership::owns ? 2 : 5);
        if (mode == Ownership::shares) {
            EXPECT_EQ(items[4]->getRefCount(), 1);
        }
        EXPECT_EQ(numbersOf<SharedItem>(array), (std::vector<int> { 0, 1 }));
        ASSERT_TRUE(array.setCapacity(0));
        EXPECT_EQ(array.getCount(), 0);
        if (mode != Ownership::owns) {
            for (SharedItem* item : items) item->release();
        }
        EXPECT_EQ(liveElements, 0);
    }
}

TEST_F(CmArrayTest, InsertRemoveAndReplaceShiftTheSlots) {
    CmArray array(4, 2);
    array.setOwnership(Ownership::owns);
    fill(array, { 1, 3 });
    EXPECT_TRUE(array.insertAt(1, new SharedItem(2)));
    EXPECT_TRUE(array.insertAt(0, new SharedItem(0)));
    EXPECT_TRUE(array.insertAt(4, new SharedItem(4)));  // grows by 2
    EXPECT_EQ(array.getCapacity(), 6);
    EXPECT_EQ(numbersOf<SharedItem>(array), (std::vector<int> { 0, 1, 2, 3, 4 }));
    auto* refused = new SharedItem(9);
    EXPECT_FALSE(array.insertAt(6, refused));
    EXPECT_FALSE(array.insertAt(-1, refused));
    EXPECT_FALSE(array.replaceAt(5, refused));
    refused->release();

    EXPECT_TRUE(array.replaceAt(2, new SharedItem(20)));
    EXPECT_EQ(liveElements, 5);
    EXPECT_TRUE(array.removeAtIndex(0));
    EXPECT_TRUE(array.removeObject(array.at(3)));
    EXPECT_FALSE(array.removeAtIndex(3));
    EXPECT_EQ(numbersOf<SharedItem>(array), (std::vector<int> { 1, 20, 3 }));
    EXPECT_EQ(array.at(3), nullptr);  // the freed slot is cleared
    EXPECT_EQ(liveElements, 3);

    const SharedItem three(3);
    EXPECT_EQ(array.indexOfEqual(&three), 2);
    EXPECT_EQ(array.find(&three), array.at(2));
    EXPECT_EQ(array.indexOfIdentical(&three), -1);
    EXPECT_EQ(array.indexOfIdentical(array.at(1)), 1);
}

TEST_F(CmArrayTest, IteratorWalksBothWaysAndRemovesByIdentity) {
    CmArray array;
    array.setOwnership(Ownership::owns);
    fill(array, { 1, 2, 3 });
    CmArrayIterator it(&array);
    it.goLast();
    std::vector<int> backwards;
    while (!it.isDone()) backwards.push_back(static_cast<SharedItem*>(it.previous())->number);
    EXPECT_EQ(backwards, (std::vector<int> { 3, 2, 1 }));
    EXPECT_EQ(it.next(), nullptr);  // done before the first: no move
    EXPECT_TRUE(it.isDone());
    it.goFirst();
    it.next();
    EXPECT_EQ(array.indexOfCurrent(&it), 1);
    EXPECT_TRUE(array.removeAt(&it));
    EXPECT_EQ(numbersOf<SharedItem>(array), (std::vector<int> { 1, 3 }));
}

TEST_F(CmArrayTest, SortsByCompareAndCopiesWithTheSourcesShape) {
    CmArray array(3, 7);
    array.setOwnership(Ownership::owns);
    fill(array, { 5, 1, 4, 1, 3 });
    array.sort();
    EXPECT_EQ(numbersOf<SharedItem>(array), (std::vector<int> { 1, 1, 3, 4, 5 }));

    CmArray copy(array);
    EXPECT_EQ(copy.getCapacity(), array.getCapacity());
    EXPECT_EQ(copy.getGrowStep(), 7);
    EXPECT_NE(copy.at(0), array.at(0));
    EXPECT_EQ(liveElements, 10);

    CmArray assigned(1, 0);
    assigned = array;
    EXPECT_EQ(assigned.getGrowStep(), 7);
    EXPECT_EQ(numbersOf<SharedItem>(assigned), numbersOf<SharedItem>(array));
    assigned.assign(&assigned);
    EXPECT_EQ(assigned.getCount(), 5);
}

}  // namespace
