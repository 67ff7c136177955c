#include "collect/ValueArray.h"
#include "collect/ValueArrayIterator.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::intptr_t> firsts(const ValueArray& array) {
    std::vector<std::intptr_t> words;
    for (int i = 0; i < array.getCount(); ++i) words.push_back(array.at(i)->first);
    return words;
}

TEST(ValueArray, ItemsHoldPointersAndMatchByTheirFirstWord) {
    static_assert(sizeof(ValueItem::first) == sizeof(void*) && sizeof(ValueItem::second) == sizeof(void*));
    int target = 0;
    ValueArray array;
    ASSERT_TRUE(array.append({ 1, reinterpret_cast<std::intptr_t>(&target) }));
    ASSERT_TRUE(array.append({ 2, 20 }));
    ASSERT_TRUE(array.append({ 1, 30 }));
    EXPECT_EQ(reinterpret_cast<int*>(array.at(0)->second), &target);

    EXPECT_EQ(array.find({ 1, 999 }), array.at(0));
    EXPECT_TRUE(array.contains({ 2, 0 }));
    EXPECT_FALSE(array.contains({ 3, 20 }));
    EXPECT_EQ(array.occurrencesOf({ 1, 0 }), 2);
    EXPECT_TRUE(array.removeValue({ 1, 0 }));  // the first of them
    EXPECT_EQ(array.at(1)->second, 30);
    EXPECT_FALSE(array.removeValue({ 7, 0 }));
}

TEST(ValueArray, OutOfRangeAnswersTheAllZeroItem) {
    ValueArray array(2, 0);
    array.append({ 5, 6 });
    for (int index : { -1, 1, 2 }) {
        const ValueItem* item = array.at(index);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item, array.getNullItem());
        EXPECT_EQ(item->first, 0);
        EXPECT_EQ(item->second, 0);
    }
    EXPECT_EQ(array.find({ 9, 0 }), array.getNullItem());

    ValueArrayIterator it(&array);
    EXPECT_EQ(it.next()->first, 5);
    EXPECT_TRUE(it.isDone());
    EXPECT_EQ(it.next(), array.getNullItem());
    EXPECT_EQ(it.previous(), array.getNullItem());
    it.goLast();
    EXPECT_EQ(it.previous()->first, 5);
    EXPECT_EQ(it.current(), array.getNullItem());
}

TEST(ValueArray, GrowsByItsStepWithZeroedItems) {
    ValueArray array(0, 2);
    for (std::intptr_t i = 0; i < 3; ++i) ASSERT_TRUE(array.append({ i, i }));
    EXPECT_EQ(array.getCapacity(), 4);
    EXPECT_EQ(firsts(array), (std::vector<std::intptr_t> { 0, 1, 2 }));
    ASSERT_TRUE(array.setCapacity(2));
    EXPECT_EQ(firsts(array), (std::vector<std::intptr_t> { 0, 1 }));

    ValueArray fixed(1, 0);
    EXPECT_TRUE(fixed.append({ 1, 1 }));
    EXPECT_FALSE(fixed.append({ 2, 2 }));

    auto it = array.createIterator();
    it->next();
    EXPECT_TRUE(array.removeAt(it.get()));
    EXPECT_EQ(firsts(array), (std::vector<std::intptr_t> { 0 }));
    EXPECT_TRUE(array.removeAtIndex(0));
    EXPECT_FALSE(array.removeAtIndex(0));
    EXPECT_TRUE(array.isEmpty());
    EXPECT_EQ(array.getCapacity(), 2);  // removal keeps the items allocated

    auto empty = array.createEmpty();
    EXPECT_EQ(empty->getCapacity(), 0);
    EXPECT_TRUE(empty->append({ 1, 1 }));
    EXPECT_EQ(empty->getCapacity(), ValueArray::defaultGrowStep);
}

}  // namespace
