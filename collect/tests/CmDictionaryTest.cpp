#include "TestElements.h"

#include "collect/CmAssociation.h"
#include "collect/CmBTreeDictionary.h"
#include "collect/CmDictionary.h"
#include "collect/CmHashDictionary.h"
#include "collect/CmString.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

using Ownership = CmContainer::Ownership;

template <class Dictionary>
class DictionaryTest : public ::testing::Test {
protected:
    void SetUp() override { liveElements = 0; }
};

using Dictionaries = ::testing::Types<CmDictionary, CmBTreeDictionary, CmHashDictionary>;
TYPED_TEST_SUITE(DictionaryTest, Dictionaries);

TYPED_TEST(DictionaryTest, OneAssociationPerKey) {
    TypeParam dictionary;
    dictionary.setOwnership(Ownership::owns);
    ASSERT_TRUE(dictionary.addKeyValue(new SharedItem(1), new SharedItem(100)));
    ASSERT_TRUE(dictionary.add(new CmAssociation(new SharedItem(2), new SharedItem(200))));

    // A second association for an equal key is refused; addKeyValue destroys the
    // association it made (ASan reports it otherwise).
    auto* key = new SharedItem(1);
    auto* value = new SharedItem(101);
    EXPECT_FALSE(dictionary.addKeyValue(key, value));
    auto* duplicate = new CmAssociation(key, value);
    EXPECT_FALSE(dictionary.add(duplicate));
    delete duplicate;
    auto* stranger = new SharedItem(3);
    EXPECT_FALSE(dictionary.add(stranger));
    EXPECT_FALSE(dictionary.add(nullptr));
    stranger->release();
    key->release();
    value->release();
    EXPECT_EQ(dictionary.getCount(), 2);

    const SharedItem one(1);
    const SharedItem absent(7);
    EXPECT_EQ(static_cast<SharedItem*>(dictionary.valueForKey(&one))->number, 100);
    EXPECT_EQ(dictionary.find(&one), dictionary.associationForKey(&one)->getKey());
    EXPECT_TRUE(dictionary.containsEqual(&one));
    EXPECT_EQ(dictionary.occurrencesOf(&one), 1);
    EXPECT_EQ(dictionary.valueForKey(&absent), nullptr);
    EXPECT_EQ(dictionary.associationForKey(&absent), nullptr);
    EXPECT_EQ(dictionary.occurrencesOf(&absent), 0);
    EXPECT_FALSE(dictionary.setValue(&absent, nullptr));
    EXPECT_FALSE(dictionary.removeObject(&absent));
}

// What setValue, removeObject and removeAll do to keys and values in each mode;
// the test keeps one reference to everything it makes.
TYPED_TEST(DictionaryTest, ModesDecideAboutKeysAndValues) {
    for (Ownership mode : { Ownership::none, Ownership::owns, Ownership::shares }) {
        SCOPED_TRACE(static_cast<int>(mode));
        liveElements = 0;
        std::vector<SharedItem*> made;
        auto make = [&made](int number) { return made.emplace_back(new SharedItem(number)); };
        const bool owns = mode == Ownership::owns;
        const bool shares = mode == Ownership::shares;
        {
            TypeParam dictionary;
            dictionary.setOwnership(mode);
            for (int number = 1; number <= 3; ++number) {
                SharedItem* key = make(number);
                SharedItem* value = make(number * 100);
                ASSERT_TRUE(dictionary.addKeyValue(key, value));
            }
            EXPECT_EQ(made[0]->getRefCount(), shares ? 2 : 1);

            const SharedItem one(1);
            ASSERT_TRUE(dictionary.setValue(&one, make(111)));
            EXPECT_EQ(liveElements, owns ? 7 : 8) << "the old value goes in mode owns";
            if (shares) {
                EXPECT_EQ(made[1]->getRefCount(), 1);
                EXPECT_EQ(made[6]->getRefCount(), 2);
            }
            const SharedItem two(2);
            ASSERT_TRUE(dictionary.removeObject(&two));
            EXPECT_EQ(dictionary.getCount(), 2);
            EXPECT_EQ(liveElements, owns ? 6 : 9) << "key 2 and its value go in mode owns";
            if (shares) {
                EXPECT_EQ(made[2]->getRefCount(), 1);
            }

            // Copies hold associations of their own: both dictionaries go without a double free.
            CmObject* copy = dictionary.clone();
            EXPECT_EQ(static_cast<TypeParam*>(copy)->getCount(), 2);
            EXPECT_NE(static_cast<TypeParam*>(copy)->associationForKey(&one), dictionary.associationForKey(&one));
            copy->release();
            EXPECT_EQ(liveElements, owns ? 6 : 9);

            dictionary.removeAll();
            EXPECT_EQ(dictionary.getOwnership(), mode);
            EXPECT_EQ(dictionary.getCount(), 0);
            EXPECT_EQ(liveElements, owns ? 2 : 9);
        }
        if (!owns) {
            for (SharedItem* item : made) EXPECT_EQ(item->release(), 0);
        }
        EXPECT_EQ(liveElements, 0);
    }
}

// Removal by position or iterator destroys the association (LeakSanitizer would
// report it otherwise) and leaves key and value to their owner.
TYPED_TEST(DictionaryTest, RemovalByPositionLeavesKeyAndValue) {
    for (Ownership mode : { Ownership::none, Ownership::owns }) {
        SharedItem key1(1), value1(10), key2(2), value2(20);
        TypeParam dictionary;
        dictionary.setOwnership(mode);
        dictionary.addKeyValue(&key1, &value1);
        dictionary.addKeyValue(&key2, &value2);
        EXPECT_TRUE(dictionary.removeAtIndex(1));
        auto it = dictionary.createIterator();
        EXPECT_TRUE(dictionary.removeAt(it.get()));
        EXPECT_TRUE(dictionary.isEmpty());
        EXPECT_EQ(dictionary.getOwnership(), mode);
        EXPECT_EQ(liveElements, 4);
    }
}

TYPED_TEST(DictionaryTest, DestructionReleasesPerTheMode) {
    {
        TypeParam dictionary;
        dictionary.setOwnership(Ownership::owns);
        dictionary.addKeyValue(new SharedItem(1), new SharedItem(10));
        dictionary.addKeyValue(new SharedItem(2), nullptr);
    }
    EXPECT_EQ(liveElements, 0);
}

TEST(CmDictionary, KeyForValueSearchesInListOrder) {
    CmDictionary dictionary;
    dictionary.setOwnership(Ownership::owns);
    dictionary.addKeyValue(new SharedItem(1), new SharedItem(7));
    dictionary.addKeyValue(new SharedItem(2), new SharedItem(7));
    dictionary.addKeyValue(new SharedItem(3), nullptr);
    const SharedItem seven(7);
    EXPECT_EQ(static_cast<SharedItem*>(dictionary.keyForValue(&seven))->number, 1);
    const SharedItem eight(8);
    EXPECT_EQ(dictionary.keyForValue(&eight), nullptr);
    EXPECT_EQ(dictionary.keyForValue(nullptr), nullptr);
}

TEST(CmBTreeDictionary, KeepsKeyOrder) {
    CmBTreeDictionary dictionary;
    dictionary.setOwnership(Ownership::owns);
    for (int number : { 5, 3, 9, 1 }) dictionary.addKeyValue(new SharedItem(number), nullptr);
    std::vector<int> keys;
    for (auto it = dictionary.createIterator(); !it->isDone();)
        keys.push_back(static_cast<SharedItem*>(static_cast<CmAssociation*>(it->next())->getKey())->number);
    EXPECT_EQ(keys, (std::vector<int> { 1, 3, 5, 9 }));
    EXPECT_TRUE(dictionary.isValid());
}

TEST(CmAssociation, AnswersByItsKey) {
    SharedItem key(1);
    SharedItem otherKey(1);
    SharedItem a(10);
    SharedItem b(20);
    const CmAssociation first(&key, &a);
    const CmAssociation second(&otherKey, &b);
    EXPECT_TRUE(first.isEqual(&second));
    EXPECT_EQ(first.compare(&second), 0);
    EXPECT_EQ(first.hash(10), 1);

    const CmAssociation keyless(nullptr, &a);
    EXPECT_FALSE(keyless.isEqual(&keyless));
    EXPECT_EQ(keyless.compare(&first), -1);
    EXPECT_EQ(first.compare(&key), -1);  // not an association
    EXPECT_FALSE(first.isEqual(&key));

    CmObject* copy = first.clone();
    const auto* association = static_cast<CmAssociation*>(copy);
    EXPECT_NE(association->getKey(), &key);
    EXPECT_TRUE(association->getKey()->isEqual(&key));
    association->getKey()->release();
    association->getValue()->release();
    copy->release();

    std::ostringstream out;
    CmString name("tempo");
    CmString number("120");
    CmAssociation(&name, nullptr).printOn(out);
    EXPECT_EQ(out.str(), "");
    CmAssociation(&name, &number).printOn(out);
    EXPECT_EQ(out.str(), " (tempo, 120)");
}

}  // namespace
