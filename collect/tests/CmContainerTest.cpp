#include "TestElements.h"

#include "collect/CmArray.h"
#include "collect/CmLinkedList.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

using Ownership = CmContainer::Ownership;

class CmContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        liveElements = 0;
        list.setOwnership(Ownership::owns);
        for (int number : { 4, 7, 4, 9 }) list.append(new SharedItem(number, number * 10));
    }

    CmLinkedList list;
};

bool isFour(CmObject* element, void*) {
    return static_cast<SharedItem*>(element)->number == 4;
}

bool countWhileBelowSeven(CmObject* element, void* calls) {
    ++*static_cast<int*>(calls);
    return static_cast<SharedItem*>(element)->number < 7;
}

TEST_F(CmContainerTest, QueriesAskTheStoredElements) {
    const SharedItem four(4);
    const SharedItem absent(5);
    EXPECT_EQ(list.find(&four), list.at(0));
    EXPECT_EQ(list.find(&absent), nullptr);
    EXPECT_EQ(list.find(nullptr), nullptr);
    EXPECT_TRUE(list.containsEqual(&four));
    EXPECT_FALSE(list.includes(&four));  // equal, but not the very object
    EXPECT_TRUE(list.includes(list.at(2)));
    EXPECT_EQ(list.occurrencesOf(&four), 2);
    EXPECT_EQ(list.indexOf(&four), 0);
    EXPECT_EQ(list.indexOf(&absent), -1);
    EXPECT_EQ(list.at(-1), nullptr);
    EXPECT_EQ(list.at(4), nullptr);

    // The base's walks answer the same as the list's own.
    CmArray array(4, 0);
    array.addAllFrom(&list);
    EXPECT_EQ(array.find(&four), list.at(0));
    EXPECT_EQ(array.occurrencesOf(&four), 2);
    EXPECT_EQ(array.indexOf(&absent), -1);
    EXPECT_TRUE(array.CmContainer::includes(list.at(3)));
    EXPECT_EQ(array.CmContainer::at(3), list.at(3));
    EXPECT_EQ(array.CmContainer::at(4), nullptr);
}

TEST_F(CmContainerTest, WalksStopWhereTheirFunctionSays) {
    int calls = 0;
    list.forEach(countWhileBelowSeven, &calls);
    EXPECT_EQ(calls, 2);  // stopped at the 7
    EXPECT_EQ(list.detect(isFour, nullptr), list.at(0));
    EXPECT_EQ(list.detectLast(isFour, nullptr), list.at(2));

    CmLinkedList empty;
    calls = 0;
    EXPECT_EQ(empty.detectLast(countWhileBelowSeven, &calls), nullptr);
    EXPECT_EQ(calls, 0);

    CmLinkedList* fours = list.select(isFour, nullptr);
    EXPECT_EQ(fours->getOwnership(), Ownership::none);
    EXPECT_EQ(numbersOf<SharedItem>(*fours, true), (std::vector<int> { 40, 40 }));
    EXPECT_EQ(fours->at(1), list.at(2));
    fours->release();

    const SharedItem seven(7);
    CmLinkedList* sevens = list.collectEqual(&seven);
    EXPECT_EQ(sevens->getCount(), 1);
    sevens->release();
    EXPECT_EQ(liveElements, 5);  // the list's four and the probe: nothing was copied
}

TEST_F(CmContainerTest, MemberFunctionWalks) {
    const auto counting = static_cast<CmContainer::MemberTest>(&SharedItem::countWhileBelowSeven);
    const auto hasNumber = static_cast<CmContainer::MemberTest>(&SharedItem::hasNumber);
    int calls = 0;
    list.forEachMember(counting, &calls);
    EXPECT_EQ(calls, 2);  // stopped at the 7
    int four = 4;
    EXPECT_EQ(list.detectMember(hasNumber, &four), list.at(0));
    EXPECT_EQ(list.detectLastMember(hasNumber, &four), list.at(2));
    CmLinkedList* fours = list.selectMember(hasNumber, &four);
    EXPECT_EQ(fours->getCount(), 2);
    fours->release();
}

TEST_F(CmContainerTest, AddAllFromAnOwnerClonesAndTakesItsMode) {
    {
        CmLinkedList copy;
        copy.addAll(&list);
        EXPECT_EQ(copy.getOwnership(), Ownership::owns);
        EXPECT_EQ(liveElements, 8);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NE(copy.at(i), list.at(i));
            EXPECT_TRUE(copy.at(i)->isEqual(list.at(i)));
        }
        // addAllFrom keeps this container's own mode.
        CmLinkedList viewer;
        viewer.addAllFrom(&list);
        EXPECT_EQ(viewer.getOwnership(), Ownership::none);
        EXPECT_EQ(viewer.at(0), list.at(0));
        viewer.addAll(&viewer);  // itself: nothing happens
        EXPECT_EQ(viewer.getCount(), 4);
    }
    EXPECT_EQ(liveElements, 4);

    // A clone the target refuses is not lost.
    CmArray full(1, 0);
    full.addAll(&list);
    EXPECT_EQ(full.getCount(), 1);
    EXPECT_EQ(liveElements, 5);
}

TEST_F(CmContainerTest, PrintsItsClassAndElements) {
    std::ostringstream out;
    list.printOn(out);
    EXPECT_EQ(out.str().substr(0, std::string("CmLinkedList contains -\n").size()), "CmLinkedList contains -\n");
    EXPECT_NE(out.str().find("Object - "), std::string::npos);
}

}  // namespace
