#include "platform/registry/RegistryStore.h"
#include "platform/registry/RegistryBatch.h"
#include "platform/registry/RegistryKey.h"
#include "platform/registry/RegistryMemoryBackend.h"
#include "platform/registry/RegistryValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RegistryStoreTest : public ::testing::Test {
protected:
    // The root every test works under.
    static constexpr int user = RegistryStore::rootCurrentUser;

    RegistryStoreTest() : store(std::make_unique<RegistryMemoryBackend>()) { }

    bool setText(const char* key, const char* name, const std::string& text) {
        return store.setValue(user, key, name, RegistryValue::typeString, text.c_str(), text.size() + 1);
    }
    std::string textOf(const char* key, const char* name) {
        RegistryValue value;
        if (!store.getValue(user, key, name, value)) return "<missing>";
        return std::string(value.data.begin(), value.data.end());
    }
    RegistryMemoryBackend& backend() { return static_cast<RegistryMemoryBackend&>(store.getBackend()); }

    RegistryStore store;
};

}  // namespace

TEST_F(RegistryStoreTest, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
    ASSERT_TRUE(setText("Software\\Velmorant\\Tarvex", "Language", "de"));
    EXPECT_EQ(textOf("SOFTWARE\\velmorant\\TARVEX", "language"), std::string("de\0", 3));
    EXPECT_EQ(textOf("Software/Velmorant/Tarvex", "LANGUAGE"), std::string("de\0", 3)) << "slashes separate too";

    // A second spelling changes neither the key's nor the value's name.
    ASSERT_TRUE(setText("software\\VELMORANT\\tarvex", "LANGUAGE", "fr"));
    std::vector<std::string> names;
    ASSERT_TRUE(store.getSubKeyNames(user, "Software", names));
    EXPECT_EQ(names, std::vector<std::string> { "Velmorant" });
    RegistryValue value;
    ASSERT_TRUE(store.getValue(user, "Software\\Velmorant\\Tarvex", "language", value));
    EXPECT_EQ(value.name, "Language");
    EXPECT_EQ(std::string(value.data.begin(), value.data.end()), std::string("fr\0", 3));
}

TEST_F(RegistryStoreTest, ValuesKeepTheirTypeAndBytes) {
    const unsigned char binary[] = { 0, 1, 2, 0xff };
    const unsigned char number[] = { 10, 0, 0, 0 };
    ASSERT_TRUE(store.setValue(user, "K", "Binary", RegistryValue::typeBinary, binary, sizeof binary));
    ASSERT_TRUE(store.setValue(user, "K", "Number", RegistryValue::typeDword, number, sizeof number));
    ASSERT_TRUE(store.setValue(user, "K", "", RegistryValue::typeString, "", 1));
    ASSERT_TRUE(store.setValue(user, "K", "Empty", RegistryValue::typeBinary, nullptr, 0));

    RegistryValue value;
    ASSERT_TRUE(store.getValue(user, "K", "binary", value));
    EXPECT_EQ(value.type, RegistryValue::typeBinary);
    EXPECT_EQ(value.data, std::vector<unsigned char>(binary, binary + 4));
    ASSERT_TRUE(store.getValue(user, "K", "Number", value));
    EXPECT_EQ(value.type, RegistryValue::typeDword);
    ASSERT_TRUE(store.getValue(user, "K", "", value)) << "the default value";
    EXPECT_EQ(value.type, RegistryValue::typeString);
    EXPECT_EQ(value.data, std::vector<unsigned char> { 0 });
    ASSERT_TRUE(store.getValue(user, "K", "Empty", value));
    EXPECT_TRUE(value.data.empty());

    RegistryStore::KeyInfo info;
    ASSERT_TRUE(store.getKeyInfo(user, "k", info));
    EXPECT_EQ(info.valueCount, 4);
    EXPECT_EQ(info.subKeyCount, 0);
    EXPECT_EQ(info.largestValueSize, 4u);
}

TEST_F(RegistryStoreTest, ValuesBeyondTheMaximumSizeAreRefused) {
    store.setMaxValueSize(8);
    const std::vector<unsigned char> fits(8, 1);
    const std::vector<unsigned char> tooLarge(9, 2);
    ASSERT_TRUE(store.setValue(user, "K", "V", RegistryValue::typeBinary, fits.data(), fits.size()));
    EXPECT_FALSE(store.setValue(user, "K", "V", RegistryValue::typeBinary, tooLarge.data(), tooLarge.size()));
    RegistryValue value;
    ASSERT_TRUE(store.getValue(user, "K", "V", value));
    EXPECT_EQ(value.data, fits) << "a refused value leaves the old one";
    EXPECT_FALSE(store.setValue(user, "K", "Other", RegistryValue::typeBinary, tooLarge.data(), tooLarge.size()));
    EXPECT_FALSE(store.getValue(user, "K", "Other", value));
}

TEST_F(RegistryStoreTest, InvalidRootsAndPathsFailEveryOperation) {
    ASSERT_TRUE(setText("K\\Sub", "V", "x"));
    RegistryValue value;
    RegistryStore::KeyInfo info;
    std::vector<std::string> names;
    for (const int root : { -1, 3 }) {
        EXPECT_FALSE(store.setValue(root, "K", "V", RegistryValue::typeString, "x", 2)) << root;
        EXPECT_FALSE(store.getValue(root, "K", "V", value)) << root;
        EXPECT_FALSE(store.deleteValue(root, "K", "V")) << root;
        EXPECT_FALSE(store.deleteKey(root, "K\\Sub")) << root;
        EXPECT_FALSE(store.getKeyInfo(root, "K", info)) << root;
        EXPECT_FALSE(store.getSubKeyNames(root, "K", names)) << root;
        EXPECT_FALSE(store.beginBatch(root)) << root;
        EXPECT_FALSE(store.endBatch(root)) << root;
    }
    const std::vector<std::string> badPaths { "", "\\K", "K\\", "K\\\\Sub", "K\\Bad\tName", std::string(256, 'a') };
    for (const std::string& path : badPaths) {
        EXPECT_FALSE(setText(path.c_str(), "V", "x")) << path;
        EXPECT_FALSE(store.getKeyInfo(user, path, info)) << path;
    }
    EXPECT_TRUE(setText(std::string(255, 'a').c_str(), "V", "x")) << "a name of 255 characters is allowed";
    EXPECT_EQ(textOf("K\\Sub", "V"), std::string("x\0", 2));
}

TEST_F(RegistryStoreTest, KeysAreDeletedOnlyWithoutSubKeys) {
    ASSERT_TRUE(setText("A\\B\\C", "V", "x"));
    EXPECT_FALSE(store.deleteKey(user, "A\\B")) << "B still has a sub-key";
    EXPECT_FALSE(store.deleteKey(user, "A\\Missing"));
    EXPECT_TRUE(store.deleteKey(user, "a\\b\\c"));
    EXPECT_TRUE(store.deleteKey(user, "A\\B"));
    RegistryStore::KeyInfo info;
    EXPECT_FALSE(store.getKeyInfo(user, "A\\B", info));
    ASSERT_TRUE(store.getKeyInfo(user, "A", info));
    EXPECT_EQ(info.subKeyCount, 0);

    EXPECT_FALSE(store.deleteValue(user, "A", "Missing"));
    ASSERT_TRUE(setText("A", "V", "x"));
    EXPECT_TRUE(store.deleteValue(user, "a", "v"));
    EXPECT_EQ(textOf("A", "V"), "<missing>");
}

TEST_F(RegistryStoreTest, SubKeysAreListedInNameOrderWithoutRegardToCase) {
    for (const char* name : { "beta", "Alpha", "gamma", "Delta" })
        ASSERT_TRUE(setText((std::string("K\\") + name).c_str(), "V", "x"));
    std::vector<std::string> names;
    ASSERT_TRUE(store.getSubKeyNames(user, "K", names));
    EXPECT_EQ(names, (std::vector<std::string> { "Alpha", "beta", "Delta", "gamma" }));
    EXPECT_FALSE(store.getSubKeyNames(user, "Missing", names));
    EXPECT_TRUE(names.empty());
}

TEST_F(RegistryStoreTest, RootsAreSeparate) {
    ASSERT_TRUE(setText("K", "V", "user"));
    RegistryValue value;
    EXPECT_FALSE(store.getValue(RegistryStore::rootLocalMachine, "K", "V", value));
    EXPECT_FALSE(store.getValue(RegistryStore::rootClassesRoot, "K", "V", value));
}

TEST_F(RegistryStoreTest, ARefusedChangeChangesNothing) {
    ASSERT_TRUE(setText("K", "V", "old"));
    backend().setRefusingChanges(true);
    EXPECT_FALSE(setText("K", "V", "new"));
    EXPECT_FALSE(setText("Other", "V", "new"));
    EXPECT_FALSE(store.deleteValue(user, "K", "V"));
    backend().setRefusingChanges(false);
    EXPECT_EQ(textOf("K", "V"), std::string("old\0", 4));
    RegistryStore::KeyInfo info;
    EXPECT_FALSE(store.getKeyInfo(user, "Other", info));
}

TEST_F(RegistryStoreTest, BatchesNestAndShowTheirChangesAtOnce) {
    {
        RegistryBatch outer(store, user);
        ASSERT_TRUE(setText("K", "A", "1"));
        {
            RegistryBatch inner(store, user);
            ASSERT_TRUE(setText("K", "B", "2"));
        }
        EXPECT_EQ(textOf("K", "B"), std::string("2\0", 2));
        EXPECT_TRUE(outer.finish());
    }
    EXPECT_EQ(textOf("K", "A"), std::string("1\0", 2));
    EXPECT_FALSE(store.endBatch(user)) << "no batch is open";
}

TEST_F(RegistryStoreTest, KeysMoveWithEverythingBelowThem) {
    ASSERT_TRUE(setText("Store\\Section\\Deep", "V", "deep"));
    ASSERT_TRUE(setText("Store", "", "162"));
    ASSERT_TRUE(setText("Store.v162", "Stale", "x"));
    EXPECT_TRUE(store.moveKey(user, "store", "Store.V162")) << "replaces the key there";
    EXPECT_EQ(textOf("Store.v162\\Section\\Deep", "V"), std::string("deep\0", 5));
    EXPECT_EQ(textOf("Store.v162", ""), std::string("162\0", 4));
    EXPECT_EQ(textOf("Store.v162", "Stale"), "<missing>");
    RegistryStore::KeyInfo info;
    EXPECT_FALSE(store.getKeyInfo(user, "Store", info));

    EXPECT_FALSE(store.moveKey(user, "Missing", "Elsewhere"));
    EXPECT_FALSE(store.moveKey(user, "Store.v162", "Store.v162\\Section\\Inside")) << "not into itself";
    EXPECT_TRUE(store.moveKey(user, "Store.v162\\Section", "New\\Parents\\Section"));
    EXPECT_EQ(textOf("New\\Parents\\Section\\Deep", "V"), std::string("deep\0", 5));

    std::vector<RegistryValue> values;
    ASSERT_TRUE(store.getValues(user, "Store.v162", values));
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].name, "");
    EXPECT_FALSE(store.getValues(user, "Missing", values));
}

// No change may make keys nest deeper than a settings file holds: the next
// start would find the file damaged and lose every setting in it.
TEST_F(RegistryStoreTest, KeysNestNoDeeperThanAFileHolds) {
    std::string deepest = "k";
    for (std::size_t level = 1; level < RegistryKey::maxDepth; ++level) deepest += "\\k";
    ASSERT_TRUE(setText(deepest.c_str(), "V", "x"));
    EXPECT_FALSE(setText((deepest + "\\k").c_str(), "V", "x"));
    EXPECT_FALSE(store.moveKey(user, "k", "Other\\k")) << "one level deeper than allowed";
    EXPECT_TRUE(store.moveKey(user, "k", "k2"));
    EXPECT_EQ(textOf(("k2" + deepest.substr(1)).c_str(), "V"), std::string("x\0", 2));
}
