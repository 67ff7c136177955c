#include "collect/FClassRegistry.h"
#include "collect/CmIterator.h"
#include "collect/CmString.h"
#include "collect/FClass.h"
#include "collect/FClassIterator.h"
#include "collect/GModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A class registered only here, with a version and without a factory.
class TestAbstractShape : public FShared {
    TARVEX_CLASS(TestAbstractShape)
    virtual int corners() const = 0;
};

class TestSquare : public TestAbstractShape {
    TARVEX_CLASS(TestSquare)
    int corners() const override { return 4; }
};

// Every record in registry order.
std::vector<const FClass*> registeredRecords() {
    std::vector<const FClass*> records;
    for (auto it = FClassRegistry::getGlobal()->createIterator(); !it->isDone();)
        records.push_back(static_cast<const FClass*>(it->next()));
    return records;
}

}  // namespace

TARVEX_DEFINE_CLASS_NO_FACTORY(TestAbstractShape, FShared, 3)
TARVEX_DEFINE_CLASS(TestSquare, TestAbstractShape, 1)

TEST(FClassRegistry, FindsClassesByExactName) {
    const FClass* shared = FClassRegistry::findClass("FShared");
    ASSERT_NE(shared, nullptr);
    EXPECT_STREQ(shared->getClassName(), "FShared");
    EXPECT_EQ(shared, FShared::classRecord());
    EXPECT_EQ(FClassRegistry::findClass("fshared"), nullptr);
    EXPECT_EQ(FClassRegistry::findClass("FShared "), nullptr);
    EXPECT_EQ(FClassRegistry::findClass(""), nullptr);
    EXPECT_EQ(FClassRegistry::findClass(nullptr), nullptr);
}

TEST(FClassRegistry, RecordsStandInDescendingNameOrder) {
    const FClassRegistry* registry = FClassRegistry::getGlobal();
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(registry->getOrder(), 3);
    EXPECT_TRUE(registry->isValid());
    EXPECT_TRUE(registry->isKindOf("CmBTree"));
    EXPECT_TRUE(registry->isKindOf("CmContainer"));
    const std::vector<const FClass*> records = registeredRecords();
    ASSERT_EQ(static_cast<int>(records.size()), registry->getCount());
    for (std::size_t i = 1; i < records.size(); ++i)
        EXPECT_GT(std::strcmp(records[i - 1]->getName(), records[i]->getName()), 0);
    // compare answers the sign of the other name minus its own.
    EXPECT_EQ(GModel::classRecord()->compare(CmString::classRecord()), -1);
    EXPECT_EQ(CmString::classRecord()->compare(GModel::classRecord()), 1);
    EXPECT_EQ(GModel::classRecord()->compare(GModel::classRecord()), 0);
}

TEST(FClassRegistry, SubclassIteratorYieldsKindsInRegistryOrder) {
    std::vector<std::string> names;
    for (auto it = FClassRegistry::newSubclassIterator("FShared"); !it->isDone(); it->next())
        names.push_back(it->current()->getName());
    std::vector<std::string> expected;
    for (const FClass* record : registeredRecords())
        if (record->describesKindOf("FShared")) expected.push_back(record->getName());
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(std::is_sorted(names.rbegin(), names.rend()));
    for (const char* kind : { "FShared", "GModel", "CmString", "TestSquare", "TestAbstractShape" })
        EXPECT_EQ(std::count(names.begin(), names.end(), kind), 1) << kind;
    EXPECT_EQ(std::count(names.begin(), names.end(), "CmObject"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "FThreadShared"), 0);

    auto backwards = FClassRegistry::newSubclassIterator("FShared");
    backwards->goLast();
    EXPECT_EQ(backwards->current()->getName(), expected.back());
    backwards->previous();
    EXPECT_EQ(backwards->current()->getName(), expected[expected.size() - 2]);
}

TEST(FClassRegistry, EmptyBaseNameMatchesNothing) {
    auto it = FClassRegistry::newSubclassIterator("");
    EXPECT_TRUE(it->isDone());
    EXPECT_EQ(it->current(), nullptr);
    it->goLast();
    EXPECT_TRUE(it->isDone());
}

TEST(FClassRegistry, CreatesObjectsByName) {
    CmObject* made = FClassRegistry::newInstance("TestSquare");
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->getClassName(), "TestSquare");
    EXPECT_EQ(made->getRefCount(), 1);
    EXPECT_EQ(made->release(), 0);

    EXPECT_EQ(FClassRegistry::newInstance("TestAbstractShape"), nullptr);
    EXPECT_EQ(FClassRegistry::newInstance("CmObject"), nullptr);
    EXPECT_EQ(FClassRegistry::newInstance("NoSuchClass"), nullptr);

    // The record of FClass makes empty records.
    CmObject* record = FClassRegistry::newInstance("FClass");
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->getClass()->getName(), "FClass");
    record->release();
}

TEST(FClassRegistry, RecordsCarryParentSizeAndVersion) {
    const FClass* square = FClassRegistry::findClass("TestSquare");
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->getVersion(), 1);
    EXPECT_EQ(square->getParent(), TestAbstractShape::classRecord());
    EXPECT_EQ(square->getInstanceSize(), sizeof(TestSquare));
    EXPECT_EQ(TestAbstractShape::classRecord()->getVersion(), 3);
    EXPECT_EQ(TestAbstractShape::classRecord()->getFactory(), nullptr);
    EXPECT_EQ(CmObject::classRecord()->getParent(), nullptr);
    EXPECT_STREQ(FClass::classRecord()->getParent()->getName(), "CmObject");
}

TEST(FClassRegistry, TypeTestsWalkTheParentChain) {
    TestSquare square;
    EXPECT_TRUE(square.isKindOf("TestSquare"));
    EXPECT_TRUE(square.isKindOf("TestAbstractShape"));
    EXPECT_TRUE(square.isKindOf("FShared"));
    EXPECT_TRUE(square.isKindOf("CmObject"));
    EXPECT_FALSE(square.isKindOf("GModel"));
    EXPECT_FALSE(square.isKindOf(""));
    EXPECT_FALSE(square.isKindOf("testsquare"));
    EXPECT_TRUE(square.isClass("TestSquare"));
    EXPECT_FALSE(square.isClass("FShared"));

    for (const FClass* record : registeredRecords()) {
        EXPECT_TRUE(record->isKindOf("CmObject")) << record->getName();
        EXPECT_TRUE(record->isKindOf(record->getName())) << record->getName();
        EXPECT_FALSE(record->isKindOf("")) << record->getName();
    }
}

// The kind test compares names in place; it answers what strcmp over the parent chain
// answers for every record against every name, its prefix, a longer name and a name
// that differs in its last letter.
TEST(FClassRegistry, KindTestsAnswerAsStrcmpOverTheParentChain) {
    const std::vector<const FClass*> records = registeredRecords();
    std::vector<std::string> names { "", "C", "CmObjec", "CmObjectx", "cmObject" };
    for (const FClass* record : records) {
        const std::string name = record->getName();
        names.push_back(name);
        if (name.empty()) continue;
        names.push_back(name.substr(0, name.size() - 1));
        names.push_back(name + "s");
        names.push_back(name.substr(0, name.size() - 1) + static_cast<char>(name.back() ^ 0x20));
    }
    const auto byStrcmp = [](const FClass* record, const char* name) {
        for (; record != nullptr; record = record->getParent())
            if (std::strcmp(record->getName(), name) == 0) return true;
        return false;
    };
    int kinds = 0;
    for (const FClass* record : records) {
        for (const std::string& name : names) {
            const bool expected = byStrcmp(record, name.c_str());
            kinds += expected ? 1 : 0;
            ASSERT_EQ(record->describesKindOf(name.c_str()), expected) << record->getName() << " of " << name;
        }
    }
    EXPECT_GT(kinds, static_cast<int>(records.size())) << "the table holds ancestors as well as the records";
}

TEST(FClass, ARecordAnswersForTheClassItDescribes) {
    const FClass* record = CmString::classRecord();
    EXPECT_STREQ(record->getClassName(), "CmString");
    EXPECT_TRUE(record->isClass("CmString"));
    EXPECT_TRUE(record->isKindOf("FShared"));
    EXPECT_EQ(record->getClass(), FClass::classRecord());
    CmObject* made = record->clone();
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->getClassName(), "CmString");
    made->release();
}
