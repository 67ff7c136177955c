#include "TestElements.h"

#include "collect/CmBTree.h"
#include "collect/CmBTreeIterator.h"
#include "collect/CmLinkedList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using Ownership = CmContainer::Ownership;

class CmBTreeTest : public ::testing::Test {
protected:
    void SetUp() override { liveElements = 0; }

    static std::vector<const CmObject*> elementsOf(const CmBTree& tree) {
        std::vector<const CmObject*> elements;
        for (auto it = tree.createIterator(); !it->isDone();) elements.push_back(it->next());
        return elements;
    }
};

TEST_F(CmBTreeTest, TheThirdInsertionSplitsTheRoot) {
    CmBTree tree;
    tree.setOwnership(Ownership::owns);
    EXPECT_EQ(tree.height(), 0);
    tree.add(new SharedItem(1));
    tree.add(new SharedItem(2));
    EXPECT_EQ(tree.height(), 1);
    tree.add(new SharedItem(3));
    // Three keys on two levels of an order-3 tree: root [2] over [1] and [3].
    EXPECT_EQ(tree.height(), 2);
    EXPECT_TRUE(tree.isValid());
    EXPECT_EQ(numbersOf<SharedItem>(tree), (std::vector<int> { 1, 2, 3 }));
    const SharedItem two(2);
    EXPECT_EQ(static_cast<SharedItem*>(tree.find(&two))->number, 2);
    EXPECT_EQ(CmBTree(1).getOrder(), 3);
}

TEST_F(CmBTreeTest, EqualElementsStayInInsertionOrder) {
    CmBTree tree;
    tree.setOwnership(Ownership::owns);
    for (int tag = 1; tag <= 20; ++tag) tree.add(new SharedItem(tag % 3, tag));
    ASSERT_TRUE(tree.isValid());
    std::vector<int> expected;
    for (int number = 0; number < 3; ++number)
        for (int tag = 1; tag <= 20; ++tag)
            if (tag % 3 == number) expected.push_back(tag);
    EXPECT_EQ(numbersOf<SharedItem>(tree, true), expected);

    const SharedItem one(1);
    EXPECT_EQ(tree.occurrencesOf(&one), 7);
    EXPECT_TRUE(tree.containsEqual(&one));
    // removeObject takes an element that compares equal, not the probe itself.
    EXPECT_TRUE(tree.removeObject(&one));
    EXPECT_EQ(tree.occurrencesOf(&one), 6);
    EXPECT_EQ(liveElements, 20);  // the probe and 19 in the tree
    const SharedItem absent(5);
    EXPECT_FALSE(tree.removeObject(&absent));
    EXPECT_EQ(tree.find(&absent), nullptr);
}

// Removing the keys one by one from a seven-key tree: every step keeps the rules
// until the tree is empty.
TEST_F(CmBTreeTest, RemovingEveryKeyKeepsTheRulesToTheEnd) {
    for (const std::vector<int>& removalOrder :
         { std::vector<int> { 1, 2, 3, 4, 5, 6, 7 }, std::vector<int> { 7, 6, 5, 4, 3, 2, 1 },
           std::vector<int> { 4, 2, 6, 1, 3, 5, 7 }, std::vector<int> { 3, 7, 1, 5, 4, 6, 2 } }) {
        CmBTree tree;
        tree.setOwnership(Ownership::owns);
        for (int number = 1; number <= 7; ++number) tree.add(new SharedItem(number));
        ASSERT_TRUE(tree.isValid());
        for (int number : removalOrder) {
            const SharedItem probe(number);
            ASSERT_TRUE(tree.removeObject(&probe));
            ASSERT_TRUE(tree.isValid()) << "after removing " << number;
            EXPECT_FALSE(tree.containsEqual(&probe));
        }
        EXPECT_EQ(tree.getCount(), 0);
        EXPECT_EQ(tree.height(), 0);
        EXPECT_EQ(liveElements, 0);
    }
}

// Random runs against a plain vector kept in the same order: inserts with many
// equal numbers, removals by probe, by position and through iterators, each
// followed by the full check of the tree's rules. The tree owns its elements, so
// the model keeps each element's number beside its address.
TEST_F(CmBTreeTest, RandomInsertsAndRemovalsKeepTheInvariants) {
    struct Entry {
        const CmObject* element;
        int number;
    };
    for (int order : { 3, 4, 5, 6, 7, 16 }) {
        for (unsigned seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(testing::Message() << "order " << order << " seed " << seed);
            std::mt19937 random(seed);
            CmBTree tree(order);
            tree.setOwnership(Ownership::owns);
            std::vector<Entry> model;
            auto modelElements = [&model] {
                std::vector<const CmObject*> elements;
                for (const Entry& entry : model) elements.push_back(entry.element);
                return elements;
            };
            for (int step = 0; step < 600; ++step) {
                const int action = static_cast<int>(random() % 10);
                if (action < 6 || model.empty()) {
                    const int number = static_cast<int>(random() % 40);
                    auto* item = new SharedItem(number, step);
                    ASSERT_TRUE(tree.add(item));
                    auto place = std::upper_bound(model.begin(), model.end(), number,
                                                  [](int n, const Entry& e) { return n < e.number; });
                    model.insert(place, { item, number });
                } else if (action < 8) {
                    const int index = static_cast<int>(random() % model.size());
                    if (action == 6) {
                        ASSERT_TRUE(tree.removeAtIndex(index));
                    } else {
                        CmBTreeIterator it(&tree);
                        for (int i = 0; i < index; ++i) it.next();
                        ASSERT_TRUE(tree.removeAt(&it));
                    }
                    model.erase(model.begin() + index);
                } else if (action == 8) {
                    // An iterator of another container: the tree finds the very element.
                    auto target = model.begin() + static_cast<long>(random() % model.size());
                    CmLinkedList holder;
                    holder.append(const_cast<CmObject*>(target->element));
                    auto it = holder.createIterator();
                    ASSERT_TRUE(tree.removeAt(it.get()));
                    model.erase(target);
                } else {
                    const SharedItem probe(static_cast<int>(random() % 40));
                    const bool present = std::any_of(model.begin(), model.end(),
                                                     [&](const Entry& e) { return e.number == probe.number; });
                    ASSERT_EQ(tree.removeObject(&probe), present);
                    if (present) {
                        // Which of the equal elements went is the tree's choice: find it.
                        const std::vector<const CmObject*> after = elementsOf(tree);
                        auto gone = model.begin();
                        while (gone - model.begin() < static_cast<long>(after.size()) &&
                               after[static_cast<std::size_t>(gone - model.begin())] == gone->element)
                            ++gone;
                        ASSERT_EQ(gone->number, probe.number);
                        model.erase(gone);
                    }
                }
                ASSERT_TRUE(tree.isValid()) << "step " << step;
                ASSERT_EQ(tree.getCount(), static_cast<int>(model.size()));
                ASSERT_EQ(elementsOf(tree), modelElements()) << "step " << step;
            }
            ASSERT_EQ(liveElements, static_cast<int>(model.size()));
            while (!tree.isEmpty()) {
                ASSERT_TRUE(tree.removeAtIndex(static_cast<int>(random() % tree.getCount())));
                ASSERT_TRUE(tree.isValid());
            }
            EXPECT_EQ(liveElements, 0);
        }
    }
}

TEST_F(CmBTreeTest, IteratorWalksInOrderBothWays) {
    CmBTree tree(4);
    tree.setOwnership(Ownership::owns);
    for (int number : { 8, 3, 5, 1, 9, 7, 2, 6, 4, 0 }) tree.add(new SharedItem(number));
    CmBTreeIterator it(&tree);
    it.goLast();
    std::vector<int> backwards;
    while (!it.isDone()) backwards.push_back(static_cast<SharedItem*>(it.previous())->number);
    EXPECT_EQ(backwards, (std::vector<int> { 9, 8, 7, 6, 5, 4, 3, 2, 1, 0 }));
    EXPECT_EQ(it.next(), nullptr);
    it.goFirst();
    EXPECT_EQ(it.current(), tree.at(0));
    EXPECT_EQ(static_cast<SharedItem*>(tree.at(6))->number, 6);
    EXPECT_EQ(tree.at(10), nullptr);
    EXPECT_EQ(tree.indexOf(tree.at(4)), 4);
}

TEST_F(CmBTreeTest, RemoveAllReleasesPerTheMode) {
    for (Ownership mode : { Ownership::none, Ownership::owns, Ownership::shares }) {
        SCOPED_TRACE(static_cast<int>(mode));
        liveElements = 0;
        std::vector<SharedItem*> items;
        for (int i = 0; i < 10; ++i) items.push_back(new SharedItem(i));
        // Someone else holds the first element too: its owner's release must not destroy it.
        items[0]->retain();
        {
            CmBTree tree;
            tree.setOwnership(mode);
            for (SharedItem* item : items) tree.add(item);
            const SharedItem five(5);
            EXPECT_TRUE(tree.removeObject(&five));
            tree.removeAll();
            EXPECT_TRUE(tree.isValid());
            EXPECT_EQ(tree.getCount(), 0);
        }
        if (mode == Ownership::owns) {
            EXPECT_EQ(liveElements, 1);
            EXPECT_EQ(items[0]->getRefCount(), 1);
        } else {
            EXPECT_EQ(liveElements, 10);
            for (SharedItem* item : items) EXPECT_EQ(item->release(), item == items[0] ? 1 : 0);
        }
        items[0]->release();
        EXPECT_EQ(liveElements, 0);
    }
}

TEST_F(CmBTreeTest, CopiesKeepTheOrder) {
    CmBTree tree(5);
    tree.setOwnership(Ownership::owns);
    for (int number : { 3, 1, 2 }) tree.add(new SharedItem(number));
    CmBTree copy(tree);
    EXPECT_EQ(copy.getOrder(), 5);
    EXPECT_EQ(numbersOf<SharedItem>(copy), (std::vector<int> { 1, 2, 3 }));
    EXPECT_NE(copy.at(0), tree.at(0));

    CmLinkedList list;
    list.append(tree.at(2));
    list.append(tree.at(0));
    CmBTree fromList(&list);
    EXPECT_EQ(fromList.getOrder(), 3);
    EXPECT_EQ(fromList.at(0), tree.at(0));

    CmBTree assigned(9);
    assigned.assign(&tree);
    EXPECT_EQ(assigned.getOrder(), 5);
    EXPECT_EQ(assigned.getCount(), 3);
    EXPECT_EQ(liveElements, 9);
}

}  // namespace
