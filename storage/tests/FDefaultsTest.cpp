#include "storage/FDefaults.h"
#include "collect/CmDate.h"
#include "collect/CmString.h"
#include "collect/FClass.h"
#include "collect/FClassRegistry.h"
#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "storage/FDefaultEntry.h"
#include "storage/FDefaultPool.h"
#include "storage/FRegistry.h"
#include "storage/tests/MemoryRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string storedText(const std::string& key, const char* name) {
    CmText text;
    if (!readRegistryString(HKEY_CURRENT_USER, FRegistryAddress(key.c_str(), name), text)) return "<missing>";
    return text.getChars();
}

std::string section(const char* name) {
    return std::string(defaultsStoreKey) + "\\" + name;
}

// Counts the change notifications of what it depends on.
class Listener : public CmObject {
public:
    void update(CmObject*, FChangeMessage message) override {
        ++updates;
        last = message;
    }
    int updates { 0 };
    FChangeMessage last { 0 };
};

class FDefaultsTest : public ::testing::Test {
protected:
    ~FDefaultsTest() override { pool->clear(); }

    // What a program start does: open the store and restore the auto-saved objects.
    bool start(std::int16_t version = FDefaultPool::programVersion) {
        pool->clear();
        const bool opened = pool->open(FDefaultPool::programStoreName, "Tarvex", version);
        pool->restoreAutoSavers();
        return opened;
    }

    MemoryRegistry registry;
    FDefaultPool* pool { FDefaultPool::getGlobal() };
};

}  // namespace

TEST_F(FDefaultsTest, TheFirstRunStoresItsDefaultsAtExit) {
    EXPECT_FALSE(start()) << "no store yet";
    EXPECT_TRUE(pool->wasReset());
    EXPECT_TRUE(pool->getBasePath().isEmpty());
    FDefaults* transport = pool->getSection("Transport", 3);
    ASSERT_NE(transport, nullptr);
    std::int32_t tempo = -1;
    EXPECT_FALSE(transport->readInt("Tempo", tempo));
    EXPECT_EQ(tempo, -1);
    EXPECT_TRUE(transport->initInt("Tempo", 120));
    EXPECT_TRUE(transport->initString("Name", "Take"));
    ASSERT_TRUE(pool->saveAll());
    EXPECT_EQ(storedText(defaultsStoreKey, nullptr), "161");
    EXPECT_EQ(storedText(section("Transport"), nullptr), "3");
    EXPECT_EQ(storedText(section("Transport"), "Tempo"), "120");
    EXPECT_EQ(storedText(section("Transport"), "Name"), "Take");

    EXPECT_TRUE(start()) << "the second run finds the store";
    EXPECT_FALSE(pool->wasReset());
    EXPECT_EQ(pool->getBasePath(), "Software\\Velmorant\\Tarvex\\Defaults\\");
    transport = pool->getSection("Transport", 3);
    EXPECT_FALSE(transport->initInt("Tempo", 90)) << "the stored value stays";
    EXPECT_EQ(transport->getInt("Tempo"), 120);
    EXPECT_STREQ(transport->getString("Name"), "Take");
}

TEST_F(FDefaultsTest, ValuesOfEveryKindComeBackAfterARestart) {
    start();
    FDefaults* values = pool->getSection("Values", 0);
    values->setInt("Int", -5);
    values->setDouble("Double", 0.1234567);
    values->setString("Text", "ü and \"quotes\"");
    values->setString("Empty", "");
    values->setObject("Object", new CmString("archived"));
    // A plain object has one owner, the entry it is read back into.
    values->setObject("Plain", new CmDate(25, 3, 1990));
    ASSERT_TRUE(pool->saveAll());

    start();
    values = pool->getSection("Values", 0);
    EXPECT_EQ(values->getInt("Int"), -5);
    EXPECT_EQ(values->getDouble("Double"), 0.123457) << "six decimals are kept";
    EXPECT_STREQ(values->getString("Text"), "ü and \"quotes\"");
    EXPECT_STREQ(values->getString("Empty"), "") << "an empty text is no missing one";
    EXPECT_EQ(values->getString("Missing"), nullptr);
    auto* object = static_cast<CmString*>(values->getObject("Object", "CmString"));
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->getChars(), "archived");
    EXPECT_EQ(values->getObject("Object", "FDefaults"), nullptr) << "not of that class";
    EXPECT_EQ(values->getObject("Object", nullptr), object) << "cached once read";
    auto* date = static_cast<CmDate*>(values->getObject("Plain", "CmDate"));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->getYear(), 1990);
    EXPECT_EQ(values->getObject("Plain", "CmDate"), date);
    EXPECT_EQ(date->getMonth(), 3);
}

TEST_F(FDefaultsTest, CachedValuesOfAnotherKind) {
    start();
    FDefaults* values = pool->getSection("Values", 0);
    values->setDouble("Double", 2.5);
    values->setInt("Int", 7);
    std::int32_t integer = -1;
    EXPECT_TRUE(values->readInt("Double", integer));
    EXPECT_EQ(integer, 0);
    double real = -1;
    EXPECT_TRUE(values->readDouble("Int", real));
    EXPECT_EQ(real, 0.0);
    EXPECT_EQ(values->getString("Int"), nullptr);
    EXPECT_EQ(values->getObject("Int", nullptr), nullptr);
    integer = -1;
    EXPECT_FALSE(values->readInt("Never", integer));
    EXPECT_EQ(integer, -1);
    EXPECT_EQ(values->getEntryCount(), 2) << "misses cache nothing";

    // A stored value of another registry type counts as absent.
    ASSERT_TRUE(pool->saveAll());
    ASSERT_EQ(writeRegistryBinary(HKEY_CURRENT_USER, FRegistryAddress(section("Values").c_str(), "Binary"), "\1\2", 2),
              2);
    start();
    values = pool->getSection("Values", 0);
    EXPECT_FALSE(values->readInt("Binary", integer));
    EXPECT_EQ(values->getString("Binary"), nullptr);
    EXPECT_EQ(values->getObject("Binary", nullptr), nullptr) << "two bytes are no archived entry";
    EXPECT_EQ(values->getObject("Int", nullptr), nullptr) << "a text is no object";
}

TEST_F(FDefaultsTest, ANewerStoreIsKeptInABackupAndAnOlderOneIsUsed) {
    start();
    pool->getSection("Transport", 0)->setInt("Tempo", 99);
    ASSERT_TRUE(pool->saveAll());
    ASSERT_TRUE(writeRegistryInt(HKEY_CURRENT_USER, FRegistryAddress(defaultsStoreKey, nullptr), 162));

    EXPECT_FALSE(start()) << "written by a newer program";
    EXPECT_TRUE(pool->wasReset());
    EXPECT_EQ(getRegistrySubKeyCount(HKEY_CURRENT_USER, defaultsStoreKey), 0) << "the store key is gone";
    const std::string backup = std::string(defaultsStoreKey) + ".v162";
    EXPECT_EQ(storedText(backup, nullptr), "162");
    EXPECT_EQ(storedText(backup + "\\Transport", "Tempo"), "99") << "the newer settings are kept";
    std::int32_t tempo = -1;
    EXPECT_FALSE(pool->getSection("Transport", 0)->readInt("Tempo", tempo));
    pool->getSection("Transport", 0)->setInt("Tempo", 80);
    ASSERT_TRUE(pool->saveAll());
    EXPECT_EQ(storedText(section("Transport"), "Tempo"), "80");
    EXPECT_EQ(storedText(backup + "\\Transport", "Tempo"), "99");

    ASSERT_TRUE(writeRegistryInt(HKEY_CURRENT_USER, FRegistryAddress(defaultsStoreKey, nullptr), 150));
    EXPECT_TRUE(start()) << "an older store is used as it is";
    EXPECT_EQ(pool->getSection("Transport", 0)->getInt("Tempo"), 80);
}

TEST_F(FDefaultsTest, ASectionOfAnotherVersionStartsEmptyAndIsKept) {
    start();
    pool->getSection("PArrInformer", 16)->setInt("Width", 300);
    ASSERT_TRUE(pool->saveAll());

    start();
    FDefaults* informer = pool->getSection("PArrInformer", 17);
    std::int32_t width = -1;
    EXPECT_FALSE(informer->readInt("Width", width));
    EXPECT_EQ(storedText(section("PArrInformer"), "Width"), "<missing>");
    EXPECT_EQ(storedText(section("PArrInformer.v16"), "Width"), "300") << "moved to its backup key";
    EXPECT_EQ(pool->getSection("PArrInformer", 17), informer) << "the same version gives the same section";

    informer->setInt("Width", 5);
    FDefaults* older = pool->getSection("PArrInformer", 16);
    EXPECT_EQ(older->getEntryCount(), 0) << "another version in the same run drops the cached one";
    EXPECT_EQ(pool->getSectionCount(), 1);
    EXPECT_EQ(pool->getSection(nullptr, 0), nullptr);
    EXPECT_EQ(pool->getSection("", 0), nullptr);
}

TEST_F(FDefaultsTest, ASectionLeftAloneKeepsItsStoredValues) {
    start();
    pool->getSection("Untouched", 0)->setInt("Value", 1);
    pool->getSection("Touched", 0)->setInt("Value", 1);
    ASSERT_TRUE(pool->saveAll());

    start();
    pool->getSection("Untouched", 0);
    pool->getSection("Touched", 0)->setInt("Value", 2);
    ASSERT_TRUE(writeRegistryInt(HKEY_CURRENT_USER, FRegistryAddress(section("Touched").c_str(), "Other"), 9));
    ASSERT_TRUE(pool->saveAll());
    EXPECT_EQ(storedText(section("Untouched"), "Value"), "1");
    EXPECT_EQ(storedText(section("Touched"), "Value"), "2");
    EXPECT_EQ(storedText(section("Touched"), "Other"), "9") << "a value never read stays as it is";
}

TEST_F(FDefaultsTest, ChangesNotifyTheSectionsDependents) {
    start();
    FDefaults* values = pool->getSection("Values", 0);
    Listener listener;
    values->addDependent(&listener);
    values->setObject("Missing", nullptr);
    EXPECT_EQ(listener.updates, 1) << "nothing changed, and still the dependents hear";
    EXPECT_EQ(listener.last, FDefaults::changeMessage);
    EXPECT_EQ(values->getEntryCount(), 0);
    values->setInt("A", 1);
    values->setDouble("B", 1);
    values->setString("C", "c");
    values->setObject("D", new CmString("d"));
    values->setObject("D", nullptr);
    EXPECT_EQ(listener.updates, 6);
    EXPECT_EQ(values->findEntry("D"), nullptr) << "null removes the entry";
    values->removeDependent(&listener);
}

TEST_F(FDefaultsTest, SavingNeedsTheRestoreAndAWritableStore) {
    pool->clear();
    pool->open(FDefaultPool::programStoreName, "Tarvex", FDefaultPool::programVersion);
    pool->getSection("Values", 0)->setInt("A", 1);
    EXPECT_FALSE(pool->saveAll()) << "before the auto-saved objects were restored";
    EXPECT_EQ(storedText(defaultsStoreKey, nullptr), "<missing>");
    pool->restoreAutoSavers();
    EXPECT_TRUE(FDefaultPool::isRestored());
    registry.backend().setRefusingChanges(true);
    EXPECT_FALSE(pool->saveAll()) << "the store refused the version";
    registry.backend().setRefusingChanges(false);
    EXPECT_TRUE(pool->saveAll());

    pool->clear();
    pool->open("", "Tarvex", 1);
    pool->restoreAutoSavers();
    EXPECT_FALSE(pool->saveAll()) << "no store name";
}

TEST_F(FDefaultsTest, TheStoreKeyLeavesOutAnEmptyApplicationName) {
    pool->clear();
    pool->open("Defaults", "", 161);
    EXPECT_EQ(pool->storeKeyPath(), "Software\\Velmorant\\Defaults");
    pool->open("Defaults", "Tarvex", 161);
    EXPECT_EQ(pool->storeKeyPath(), "Software\\Velmorant\\Tarvex\\Defaults");
}

TEST_F(FDefaultsTest, IsEmptyLooksAtTheCacheAndTheStoredKey) {
    start();
    pool->getSection("Full", 0)->setInt("A", 1);
    pool->getSection("Emptied", 0)->setInt("A", 1);
    ASSERT_TRUE(pool->saveAll());
    ASSERT_TRUE(deleteRegistryValue(HKEY_CURRENT_USER, FRegistryAddress(section("Emptied").c_str(), "A")));
    start();
    EXPECT_FALSE(pool->getSection("Full", 0)->isEmpty()) << "the version and a value";
    EXPECT_TRUE(pool->getSection("Emptied", 0)->isEmpty()) << "the version alone";
    EXPECT_TRUE(pool->getSection("Missing", 0)->isEmpty());
    pool->getSection("Missing", 0)->setInt("A", 1);
    EXPECT_FALSE(pool->getSection("Missing", 0)->isEmpty());
}

TEST(FDefaultEntry, SettersLetGoOfTheOldValue) {
    FDefaultEntry entry("Key");
    EXPECT_EQ(entry.getKind(), FDefaultEntry::kindInt);
    auto* object = new CmString("object");
    object->retain();
    entry.setObject(object);
    EXPECT_EQ(object->getRefCount(), 2);
    entry.setObject(object);
    EXPECT_EQ(object->getRefCount(), 2) << "the same object changes nothing";
    {
        CmObject* copy = entry.clone();
        EXPECT_EQ(object->getRefCount(), 3) << "a clone shares the object";
        copy->release();
    }
    entry.setString("text");
    EXPECT_EQ(object->getRefCount(), 1);
    object->release();
    CmString* string = entry.getString();
    entry.setString("other");
    EXPECT_EQ(entry.getString(), string) << "a text is changed in place";
    EXPECT_STREQ(string->getChars(), "other");
    entry.clearValue();
    EXPECT_EQ(entry.getString(), nullptr);
    EXPECT_EQ(entry.getKind(), FDefaultEntry::kindString);
}

// The stored form: key text, kind, value, little-endian.
TEST(FDefaultEntry, ArchivedForm) {
    FDefaultEntry entry("Tempo");
    entry.setInt(120);
    FMemoryStream stream;
    {
        FStreamArchive archive(&stream, true);
        ASSERT_TRUE(entry.writeTo(&archive));
    }
    EXPECT_EQ(std::string(stream.getData(), static_cast<std::size_t>(stream.getLength())), std::string("\6\0\0\0Tempo\0"
                                                                                                       "\0\0\0\0"
                                                                                                       "\x78\0\0\0",
                                                                                                       18));

    struct Case {
        const char* name;
        void (*set)(FDefaultEntry&);
    };
    const Case cases[] = {
        { "double", [](FDefaultEntry& e) { e.setDouble(-0.25); } },
        { "text", [](FDefaultEntry& e) { e.setString("some text"); } },
        { "object", [](FDefaultEntry& e) { e.setObject(new CmString("inside")); } },
    };
    for (const Case& c : cases) {
        FDefaultEntry original("Key");
        c.set(original);
        FMemoryStream bytes;
        {
            FStreamArchive archive(&bytes, true);
            ASSERT_TRUE(original.writeTo(&archive)) << c.name;
        }
        bytes.rewind();
        FDefaultEntry read;
        {
            FStreamArchive archive(&bytes, false);
            ASSERT_TRUE(read.readFrom(&archive)) << c.name;
        }
        EXPECT_EQ(read.getKey(), "Key") << c.name;
        EXPECT_EQ(read.getKind(), original.getKind()) << c.name;
        EXPECT_EQ(read.getDouble(), original.getDouble()) << c.name;
        if (original.getString() != nullptr) {
            EXPECT_STREQ(read.getString()->getChars(), "some text");
        }
        if (original.getObject() != nullptr) {
            ASSERT_NE(read.getObject(), nullptr);
            EXPECT_TRUE(read.getObject()->isEqual(original.getObject())) << c.name;
        }
    }

    // An unknown kind and a cut archive are refused.
    std::string unknown("\4\0\0\0Key\0"
                        "\7\0\0\0",
                        12);
    FMemoryStream unknownStream(unknown.data(), static_cast<int>(unknown.size()));
    FStreamArchive unknownArchive(&unknownStream, false);
    FDefaultEntry read;
    EXPECT_FALSE(read.readFrom(&unknownArchive));
    std::string cut("\4\0\0\0Key\0"
                    "\0\0\0\0"
                    "\1\0",
                    14);
    FMemoryStream cutStream(cut.data(), static_cast<int>(cut.size()));
    FStreamArchive cutArchive(&cutStream, false);
    EXPECT_FALSE(read.readFrom(&cutArchive));
}

// The classes are made by name as the archive makes them.
TEST(FDefaultEntry, ClassesAreMadeByName) {
    auto* entry = static_cast<FDefaultEntry*>(FClassRegistry::newInstance("FDefaultEntry"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getKind(), FDefaultEntry::kindInt);
    EXPECT_TRUE(entry->getKey().isEmpty());
    EXPECT_EQ(entry->getInt(), 0);
    entry->release();
    auto* section = static_cast<FDefaults*>(FClassRegistry::newInstance("FDefaults"));
    ASSERT_NE(section, nullptr);
    EXPECT_TRUE(section->getName().isEmpty());
    EXPECT_EQ(section->getVersion(), 0);
    section->release();
    for (const char* name : { "FAutoSaver", "FRegistryBackup", "FRegistryEntry" }) {
        CmObject* made = FClassRegistry::newInstance(name);
        ASSERT_NE(made, nullptr) << name;
        EXPECT_STREQ(made->getClassName(), name);
        made->release();
    }
    EXPECT_EQ(FClassRegistry::newInstance("FDefaultPool"), nullptr) << "one pool for the run";
    ASSERT_NE(FClassRegistry::findClass("FDefaultPool"), nullptr);
    EXPECT_TRUE(FDefaultPool::getGlobal()->isKindOf("FShared"));
}
