#include "TestElements.h"

#include "collect/CmDLinkedList.h"
#include "collect/CmIDLinkedList.h"
#include "collect/CmILinkedList.h"
#include "collect/CmLinkedList.h"
#include "collect/CmQueue.h"
#include "collect/CmStack.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Ownership = CmContainer::Ownership;

template <class List, class Item, bool appendsAtCount>
struct ListKind {
    using ListType = List;
    using ItemType = Item;
    static constexpr bool insertAtCountAppends = appendsAtCount;
    static constexpr bool intrusive = std::is_base_of_v<CmIDLink, Item> || std::is_base_of_v<CmILink, Item>;
};

using ListKinds = ::testing::Types<ListKind<CmLinkedList, SharedItem, true>, ListKind<CmDLinkedList, SharedItem, false>,
                                   ListKind<CmIDLinkedList, IDItem, true>, ListKind<CmILinkedList, IItem, false>>;

template <class Kind>
class ListTest : public ::testing::Test {
protected:
    using List = typename Kind::ListType;
    using Item = typename Kind::ItemType;

    void SetUp() override { liveElements = 0; }

    // A list of items numbered as given, tagged 1, 2, ... in order.
    void fill(List& list, const std::vector<int>& numbers) {
        int tag = 0;
        for (int number : numbers) ASSERT_TRUE(list.append(new Item(number, ++tag)));
    }
    std::vector<int> numbers(const List& list) { return numbersOf<Item>(list); }
    std::vector<int> tags(const List& list) { return numbersOf<Item>(list, true); }
};

TYPED_TEST_SUITE(ListTest, ListKinds);

// What removal, removeAll and destruction do to an element in each mode: the test
// keeps one reference to each item it makes, which owns adopts and shares adds to.
TYPED_TEST(ListTest, OwnershipModeDecidesWhatRemovalDoes) {
    using List = typename TestFixture::List;
    using Item = typename TestFixture::Item;
    for (Ownership mode : { Ownership::none, Ownership::owns, Ownership::shares }) {
        SCOPED_TRACE(static_cast<int>(mode));
        liveElements = 0;
        const bool shared = std::is_base_of_v<FShared, Item>;
        const bool destroys = mode == Ownership::owns || (mode == Ownership::shares && !shared);
        std::vector<Item*> items;
        for (int i = 0; i < 5; ++i) items.push_back(new Item(i));
        {
            List list;
            list.setOwnership(mode);
            for (Item* item : items) ASSERT_TRUE(list.add(item));
            EXPECT_FALSE(list.add(nullptr));
            EXPECT_EQ(items[0]->getRefCount(), mode == Ownership::shares && shared ? 2 : 1);

            // removeObject finds by identity in link lists; intrusive lists answer false until a
            // subclass supplies equality, and remove takes the very element.
            if constexpr (TypeParam::intrusive) {
                EXPECT_FALSE(list.removeObject(items[1]));
                EXPECT_TRUE(list.remove(items[1]));
            } else {
                EXPECT_TRUE(list.removeObject(items[1]));
            }
            EXPECT_EQ(liveElements, destroys ? 4 : 5);
            EXPECT_TRUE(list.removeAtIndex(0));
            EXPECT_EQ(liveElements, destroys ? 3 : 5);
            EXPECT_FALSE(list.removeAtIndex(3));
            EXPECT_EQ(this->numbers(list), (std::vector<int> { 2, 3, 4 }));

            auto it = list.createIterator();
            EXPECT_TRUE(list.removeAt(it.get()));
            EXPECT_EQ(liveElements, destroys ? 2 : 5);
            list.removeAll();
            EXPECT_EQ(list.getCount(), 0);
            EXPECT_TRUE(list.isEmpty());
            EXPECT_EQ(liveElements, destroys ? 0 : 5);

            if (!destroys) {
                if constexpr (TypeParam::intrusive) items[4]->clearLinks();
                ASSERT_TRUE(list.add(items[4]));
            }
        }
        // Destruction empties the list as removeAll does.
        if (!destroys) {
            EXPECT_EQ(liveElements, 5);
            for (Item* item : items) {
                EXPECT_EQ(item->getRefCount(), 1);
                item->release();
            }
        }
        EXPECT_EQ(liveElements, 0);
    }
}

TYPED_TEST(ListTest, InsertAtDependsOnTheListKind) {
    typename TestFixture::List list;
    using Item = typename TestFixture::Item;
    list.setOwnership(Ownership::owns);
    auto* first = new Item(1);
    EXPECT_EQ(list.insertAt(0, first), TypeParam::insertAtCountAppends);  // 0 is the count of an empty list
    if (!TypeParam::insertAtCountAppends) list.append(first);
    this->fill(list, { 2, 3 });

    auto* atCount = new Item(9);
    EXPECT_EQ(list.insertAt(3, atCount), TypeParam::insertAtCountAppends);
    if (!TypeParam::insertAtCountAppends) atCount->release();
    auto* negative = new Item(8);
    EXPECT_FALSE(list.insertAt(-1, negative));
    negative->release();

    EXPECT_TRUE(list.insertAt(1, new Item(5)));
    EXPECT_TRUE(list.insertAt(0, new Item(0)));
    const std::vector<int> expected =
        TypeParam::insertAtCountAppends ? std::vector<int> { 0, 1, 5, 2, 3, 9 } : std::vector<int> { 0, 1, 5, 2, 3 };
    EXPECT_EQ(this->numbers(list), expected);
}

TYPED_TEST(ListTest, EndsHandTheReferenceToTheCaller) {
    typename TestFixture::List list;
    list.setOwnership(Ownership::owns);
    this->fill(list, { 1, 2, 3, 4 });
    auto* head = list.removeFirst();
    auto* tail = list.removeLast();
    ASSERT_NE(head, nullptr);
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(liveElements, 4);  // unlinked, not released
    EXPECT_EQ(this->numbers(list), (std::vector<int> { 2, 3 }));
    EXPECT_TRUE(list.prepend(head));
    EXPECT_TRUE(list.append(tail));
    EXPECT_EQ(this->numbers(list), (std::vector<int> { 1, 2, 3, 4 }));

    while (list.getCount() > 1) list.removeLast()->release();
    list.removeFirst()->release();
    EXPECT_EQ(list.removeFirst(), nullptr);
    EXPECT_EQ(list.removeLast(), nullptr);
    EXPECT_EQ(liveElements, 0);
}

TYPED_TEST(ListTest, ReplaceAtReleasesTheOldElementAndKeepsTheEnds) {
    using Item = typename TestFixture::Item;
    typename TestFixture::List list;
    list.setOwnership(Ownership::owns);
    this->fill(list, { 1, 2, 3 });
    for (int index : { 0, 2, 1 }) EXPECT_TRUE(list.replaceAt(index, new Item(10 + index)));
    EXPECT_EQ(liveElements, 3);
    EXPECT_EQ(this->numbers(list), (std::vector<int> { 10, 11, 12 }));
    auto* spare = new Item(7);
    EXPECT_FALSE(list.replaceAt(3, spare));
    EXPECT_FALSE(list.replaceAt(0, nullptr));
    spare->release();
    // New head and tail are linked as the ends: both ends still work.
    list.removeLast()->release();
    list.removeFirst()->release();
    EXPECT_EQ(this->numbers(list), (std::vector<int> { 11 }));
}

TYPED_TEST(ListTest, IteratorsWalkBothWays) {
    typename TestFixture::List list;
    list.setOwnership(Ownership::owns);
    this->fill(list, { 1, 2, 3 });
    auto it = list.createIterator();
    it->goLast();
    std::vector<int> backwards;
    while (!it->isDone()) backwards.push_back(static_cast<typename TestFixture::Item*>(it->previous())->number);
    EXPECT_EQ(backwards, (std::vector<int> { 3, 2, 1 }));
    EXPECT_EQ(it->current(), nullptr);
    EXPECT_EQ(it->next(), nullptr);
    it->goFirst();
    EXPECT_EQ(it->current(), list.at(0));
    EXPECT_EQ(list.at(-1), nullptr);
    EXPECT_EQ(list.at(3), nullptr);

    typename TestFixture::List empty;
    EXPECT_TRUE(empty.createIterator()->isDone());
}

TYPED_TEST(ListTest, InsertsNextToTheIteratorsCurrentElement) {
    using Item = typename TestFixture::Item;
    typename TestFixture::List list;
    list.setOwnership(Ownership::owns);
    this->fill(list, { 1, 3 });
    auto it = list.createIterator();
    it->next();  // now on 3
    EXPECT_EQ(list.indexOfCurrent(it.get()), 1);
    EXPECT_TRUE(list.insertBeforeCurrent(it.get(), new Item(2)));
    EXPECT_TRUE(list.insertAfterCurrent(it.get(), new Item(4)));
    EXPECT_EQ(this->numbers(list), (std::vector<int> { 1, 2, 3, 4 }));

    it->goLast();
    it->next();  // done
    auto* refused = new Item(5);
    EXPECT_FALSE(list.insertAfterCurrent(it.get(), refused));
    EXPECT_EQ(list.indexOfCurrent(it.get()), -1);
    refused->release();

    const Item three(3);
    EXPECT_EQ(list.indexOfEqual(&three), 2);
    EXPECT_EQ(list.indexOf(&three), 2);
    EXPECT_EQ(list.indexOfEqual(nullptr), -1);
    if constexpr (requires { list.insertAfterEqual(&three, refused); }) {
        EXPECT_TRUE(list.insertAfterEqual(&three, new Item(30)));
        EXPECT_TRUE(list.insertBeforeEqual(&three, new Item(20)));
        const Item absent(99);
        auto* spare = new Item(6);
        EXPECT_FALSE(list.insertAfterEqual(&absent, spare));
        spare->release();
        EXPECT_EQ(this->numbers(list), (std::vector<int> { 1, 2, 20, 3, 30, 4 }));
    }
}

TYPED_TEST(ListTest, CopiesOfAnOwningListOwnClones) {
    typename TestFixture::List source;
    source.setOwnership(Ownership::owns);
    this->fill(source, { 1, 2 });
    {
        typename TestFixture::List copy(source);
        EXPECT_EQ(copy.getOwnership(), Ownership::owns);
        EXPECT_EQ(this->numbers(copy), this->numbers(source));
        EXPECT_NE(copy.at(0), source.at(0));
        EXPECT_EQ(liveElements, 4);

        CmObject* cloned = source.clone();
        EXPECT_STREQ(cloned->getClassName(), source.getClassName());
        cloned->release();
        EXPECT_EQ(liveElements, 4);

        copy.assign(&copy);  // itself: nothing happens
        EXPECT_EQ(copy.getCount(), 2);
        copy.removeFirst()->release();
        copy.assign(&source);
        EXPECT_EQ(this->numbers(copy), this->numbers(source));
    }
    EXPECT_EQ(liveElements, 2);
}

// Equal elements keep their relative order: a newcomer goes after those it equals,
// except at the head, which it goes before unless it also equals the tail.
TEST(CmLinkedListSorted, InsertSortedPlacesTiesAsOrdered) {
    struct Case {
        std::vector<int> stored;
        int inserted;
        std::vector<int> tags;  // stored tags are 1, 2, ...; the new element's is 99
    };
    const Case cases[] = {
        { {}, 5, { 99 } },
        { { 5, 5, 5 }, 5, { 1, 2, 3, 99 } },
        { { 5, 7 }, 5, { 99, 1, 2 } },
        { { 3, 5, 5, 7 }, 5, { 1, 2, 3, 99, 4 } },
        { { 3, 5, 7 }, 6, { 1, 2, 99, 3 } },
        { { 3, 7 }, 9, { 1, 2, 99 } },
        { { 3, 7 }, 1, { 99, 1, 2 } },
    };
    for (const Case& c : cases) {
        CmLinkedList links;
        CmIDLinkedList intrusive;
        links.setOwnership(Ownership::owns);
        intrusive.setOwnership(Ownership::owns);
        int tag = 0;
        for (int number : c.stored) {
            ++tag;
            links.append(new SharedItem(number, tag));
            intrusive.append(new IDItem(number, tag));
        }
        EXPECT_TRUE(links.insertSorted(new SharedItem(c.inserted, 99)));
        EXPECT_TRUE(intrusive.insertSorted(new IDItem(c.inserted, 99)));
        EXPECT_EQ(numbersOf<SharedItem>(links, true), c.tags);
        EXPECT_EQ(numbersOf<IDItem>(intrusive, true), c.tags);
    }
    CmLinkedList empty;
    EXPECT_FALSE(empty.insertSorted(nullptr));
}

TEST(CmIntrusiveLists, ElementsCarryTheirLinks) {
    liveElements = 0;
    IDItem a(1), b(2), c(3);
    CmIDLinkedList list;  // mode none: the elements belong to this test
    list.append(&a);
    list.append(&b);
    list.append(&c);
    EXPECT_EQ(a.getNext(), &b);
    EXPECT_EQ(c.getPrevious(), &b);

    // removeFirst leaves the removed element's own link; the new head's is cleared.
    EXPECT_EQ(list.removeFirst(), &a);
    EXPECT_EQ(a.getNext(), &b);
    EXPECT_EQ(b.getPrevious(), nullptr);
    // An element that only keeps a stale link is not linked, so remove refuses it.
    EXPECT_FALSE(list.remove(&a));
    EXPECT_TRUE(list.insertBefore(&b, &a));
    EXPECT_TRUE(list.remove(&b));
    EXPECT_EQ(b.getNext(), nullptr);
    EXPECT_EQ(b.getPrevious(), nullptr);
    EXPECT_TRUE(list.insertAfter(&a, &b));
    EXPECT_EQ(numbersOf<IDItem>(list), (std::vector<int> { 1, 2, 3 }));

    // Equality through the list's own operations, not the container's.
    const IDItem probe(2);
    EXPECT_EQ(list.findEqual(&probe), &b);
    EXPECT_TRUE(list.containsEqualLink(&probe));
    EXPECT_EQ(list.occurrencesOfEqual(&probe), 1);
    EXPECT_EQ(list.find(&probe), nullptr);
    EXPECT_FALSE(list.containsEqual(&probe));
    EXPECT_EQ(list.occurrencesOf(&probe), 0);
    EXPECT_TRUE(list.includes(&b));
    EXPECT_TRUE(list.removeIfEqualPresent(&b));
    EXPECT_FALSE(list.removeIfEqualPresent(&b));

    // removeAll in mode none leaves the links; appending overwrites them.
    list.removeAll();
    EXPECT_EQ(a.getNext(), &c);
    CmIDLinkedList other;
    EXPECT_TRUE(other.append(&c));
    EXPECT_TRUE(other.prepend(&a));
    EXPECT_EQ(numbersOf<IDItem>(other), (std::vector<int> { 1, 3 }));
    other.removeAll();

    CmIDLinkedList empty;
    EXPECT_FALSE(empty.insertAfter(&a, &b));
    // Only links may join an intrusive list through the container interface.
    SharedItem stranger(4);
    EXPECT_FALSE(empty.add(&stranger));
}

TEST(CmILinkedList, RemoveFindsTheElementAndClearsItsLink) {
    IItem a(1), b(2), c(3);
    CmILinkedList list;
    for (IItem* item : { &a, &b, &c }) list.append(item);
    EXPECT_TRUE(list.remove(&c));
    EXPECT_EQ(b.getNext(), nullptr);
    EXPECT_FALSE(list.remove(&c));
    EXPECT_TRUE(list.remove(&a));
    EXPECT_EQ(a.getNext(), nullptr);
    EXPECT_EQ(list.removeLast(), &b);
    EXPECT_TRUE(list.isEmpty());
}

// Links of taken elements serve later insertions: rounds of traffic longer and shorter
// than the links a list keeps, between other changes, keep order and references.
TEST(CmStackAndQueue, QueuesKeepOrderAndReferencesWhileTheirLinksAreReused) {
    liveElements = 0;
    CmQueue queue;
    queue.setOwnership(Ownership::owns);
    struct Round {
        int put;
        int get;
    };
    int nextNumber = 0;
    int firstNumber = 0;
    for (const Round& round : { Round { 3, 2 }, Round { 300, 250 }, Round { 600, 651 }, Round { 40, 0 },
                                Round { 1, 41 }, Round { 1000, 500 } }) {
        for (int i = 0; i < round.put; ++i) ASSERT_TRUE(queue.put(new SharedItem(nextNumber++)));
        for (int i = 0; i < round.get; ++i) {
            CmObject* got = queue.get();
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(static_cast<SharedItem*>(got)->number, firstNumber++);
            got->release();
        }
        ASSERT_EQ(queue.getCount(), nextNumber - firstNumber);
        ASSERT_EQ(liveElements, nextNumber - firstNumber);
    }
    EXPECT_TRUE(queue.insertAt(1, new SharedItem(-1)));
    EXPECT_EQ(static_cast<SharedItem*>(queue.at(1))->number, -1);
    EXPECT_TRUE(queue.removeAtIndex(1));
    EXPECT_EQ(static_cast<SharedItem*>(queue.front())->number, firstNumber);
    queue.removeAll();
    EXPECT_EQ(queue.get(), nullptr);
    EXPECT_EQ(liveElements, 0);
    ASSERT_TRUE(queue.put(new SharedItem(7)));
    EXPECT_EQ(static_cast<SharedItem*>(queue.front())->number, 7);
}

TEST(CmStackAndQueue, TakeFromTheirHeads) {
    liveElements = 0;
    CmStack stack;
    CmQueue queue;
    stack.setOwnership(Ownership::shares);
    queue.setOwnership(Ownership::shares);
    std::vector<SharedItem*> items { new SharedItem(1), new SharedItem(2), new SharedItem(3) };
    for (SharedItem* item : items) {
        stack.push(item);
        queue.put(item);
    }
    EXPECT_EQ(items[0]->getRefCount(), 3);
    EXPECT_EQ(stack.top(), items[2]);
    EXPECT_EQ(queue.front(), items[0]);
    // The reference taken on insertion comes out with the element.
    CmObject* popped = stack.pop();
    CmObject* got = queue.get();
    EXPECT_EQ(popped, items[2]);
    EXPECT_EQ(got, items[0]);
    EXPECT_EQ(items[2]->getRefCount(), 3);
    popped->release();
    got->release();
    EXPECT_EQ(numbersOf<SharedItem>(stack), (std::vector<int> { 2, 1 }));
    EXPECT_EQ(numbersOf<SharedItem>(queue), (std::vector<int> { 2, 3 }));
    CmObject* copy = stack.clone();
    EXPECT_STREQ(copy->getClassName(), "CmStack");
    EXPECT_EQ(numbersOf<SharedItem>(*static_cast<CmStack*>(copy)), (std::vector<int> { 2, 1 }));
    copy->release();
    stack.removeAll();
    queue.removeAll();
    for (SharedItem* item : items) item->release();
    EXPECT_EQ(liveElements, 0);

    CmStack empty;
    EXPECT_EQ(empty.top(), nullptr);
    EXPECT_EQ(empty.pop(), nullptr);
}

}  // namespace
