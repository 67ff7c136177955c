#include "storage/FRegistry.h"
#include "collect/CmText.h"
#include "platform/registry/RegistryKey.h"
#include "storage/FNPath.h"
#include "storage/FRegistryBackup.h"
#include "storage/FRegistryEntry.h"
#include "storage/FSpecialFolders.h"
#include "storage/tests/MemoryRegistry.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <string>

using testsupport::EnvironmentScope;
using testsupport::TemporaryFolder;

namespace {

const FRegistryAddress value(const char* name) {
    return FRegistryAddress("Software\\Velmorant\\Test", name);
}

std::string storedBytes(const FRegistryAddress& path) {
    char buffer[64];
    const int size = readRegistryValue(HKEY_CURRENT_USER, path, buffer, sizeof buffer, registryAnyType);
    return std::string(buffer, static_cast<std::size_t>(size));
}

}  // namespace

TEST(FRegistry, TextValues) {
    MemoryRegistry registry;
    CmText text("unchanged");
    EXPECT_FALSE(readRegistryString(HKEY_CURRENT_USER, value("Missing"), text));
    EXPECT_EQ(text, "unchanged") << "a failed read leaves the text alone";

    ASSERT_TRUE(writeRegistryString(HKEY_CURRENT_USER, value("Empty"), nullptr));
    EXPECT_EQ(storedBytes(value("Empty")), std::string(1, '\0')) << "the empty text is one NUL";
    ASSERT_TRUE(readRegistryString(HKEY_CURRENT_USER, value("Empty"), text));
    EXPECT_TRUE(text.isEmpty());

    ASSERT_TRUE(writeRegistryString(HKEY_CURRENT_USER, value("Name"), "Tarvex"));
    ASSERT_TRUE(readRegistryString(HKEY_CURRENT_USER, FRegistryAddress("software\\VELMORANT\\test", "NAME"), text));
    EXPECT_EQ(text, "Tarvex");

    // A text value made without a NUL reads up to its end; binary data is no text.
    ASSERT_EQ(writeRegistryValue(HKEY_CURRENT_USER, value("Bare"), "abc", 3, REG_SZ), 3);
    ASSERT_TRUE(readRegistryString(HKEY_CURRENT_USER, value("Bare"), text));
    EXPECT_EQ(text, "abc");
    ASSERT_EQ(writeRegistryBinary(HKEY_CURRENT_USER, value("Binary"), "abc", 4), 4);
    EXPECT_FALSE(readRegistryString(HKEY_CURRENT_USER, value("Binary"), text));
    ASSERT_EQ(writeRegistryValue(HKEY_CURRENT_USER, value("NoData"), "", 0, REG_SZ), 0);
    EXPECT_FALSE(readRegistryString(HKEY_CURRENT_USER, value("NoData"), text)) << "a text value without bytes";
}

TEST(FRegistry, NumbersAreStoredAsText) {
    MemoryRegistry registry;
    ASSERT_TRUE(writeRegistryDouble(HKEY_CURRENT_USER, value("Half"), 0.5));
    EXPECT_EQ(storedBytes(value("Half")), std::string("0.500000", 9));
    ASSERT_TRUE(writeRegistryDouble(HKEY_CURRENT_USER, value("Small"), 0.1234567));
    double number = 0;
    ASSERT_TRUE(readRegistryDouble(HKEY_CURRENT_USER, value("Small"), number));
    EXPECT_EQ(number, 0.123457);
    ASSERT_TRUE(writeRegistryInt(HKEY_CURRENT_USER, value("Negative"), INT32_MIN));
    EXPECT_EQ(storedBytes(value("Negative")), std::string("-2147483648", 12));

    struct Case {
        const char* text;
        bool changes;
        std::int32_t integer;
        double real;
    };
    const Case cases[] = {
        { "12abc", true, 12, 12.0 },
        { "  -7", true, -7, -7.0 },
        { "+42", true, 42, 42.0 },
        { "1.5e3x", true, 1, 1500.0 },
        { "abc", false, 0, 0.0 },
        { "", false, 0, 0.0 },
        { "99999999999", true, INT32_MAX, 99999999999.0 },
        { "-99999999999", true, INT32_MIN, -99999999999.0 },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(writeRegistryString(HKEY_CURRENT_USER, value("Text"), c.text));
        std::int32_t integer = 555;
        EXPECT_TRUE(readRegistryInt(HKEY_CURRENT_USER, value("Text"), integer)) << c.text;
        EXPECT_EQ(integer, c.changes ? c.integer : 555) << c.text;
        double real = 9.0;
        EXPECT_TRUE(readRegistryDouble(HKEY_CURRENT_USER, value("Text"), real)) << c.text;
        EXPECT_EQ(real, c.real) << c.text;
    }
    std::int32_t integer = 555;
    EXPECT_FALSE(readRegistryInt(HKEY_CURRENT_USER, value("Missing"), integer));
    EXPECT_EQ(integer, 555);
}

TEST(FRegistry, DwordsAndTypedReads) {
    MemoryRegistry registry;
    ASSERT_TRUE(writeRegistryDword(HKEY_CURRENT_USER, value("Dword"), -2));
    std::int32_t number = 0;
    ASSERT_TRUE(readRegistryDword(HKEY_CURRENT_USER, value("Dword"), number));
    EXPECT_EQ(number, -2);
    EXPECT_EQ(storedBytes(value("Dword")), std::string("\xfe\xff\xff\xff", 4));

    ASSERT_TRUE(writeRegistryString(HKEY_CURRENT_USER, value("Text"), "4"));
    ASSERT_EQ(writeRegistryBinary(HKEY_CURRENT_USER, value("Four"), "\1\0\0\0", 4), 4);
    number = 77;
    EXPECT_FALSE(readRegistryDword(HKEY_CURRENT_USER, value("Text"), number)) << "a text is no number";
    EXPECT_FALSE(readRegistryDword(HKEY_CURRENT_USER, value("Four"), number)) << "4 binary bytes are no number";
    EXPECT_EQ(number, 77);

    char buffer[4];
    EXPECT_EQ(readRegistryBinary(HKEY_CURRENT_USER, value("Four"), buffer, 4), 4);
    EXPECT_EQ(readRegistryBinary(HKEY_CURRENT_USER, value("Four"), buffer, 3), 0) << "the buffer is too small";
    EXPECT_EQ(readRegistryBinary(HKEY_CURRENT_USER, value("Text"), buffer, 4), 0) << "another type";
    EXPECT_EQ(readRegistryValue(HKEY_CURRENT_USER, value("Text"), buffer, 4, registryAnyType), 2);
}

TEST(FRegistry, KeysTheirSizesAndDeletion) {
    MemoryRegistry registry;
    const char* store = "Software\\Velmorant\\App\\Defaults";
    EXPECT_EQ(getRegistryValueSizeLimit(HKEY_CURRENT_USER, FRegistryAddress(store, "")), 0);
    EXPECT_TRUE(isRegistryKeyBare(HKEY_CURRENT_USER, store)) << "a missing key is bare";

    ASSERT_TRUE(writeRegistryInt(HKEY_CURRENT_USER, FRegistryAddress(store, nullptr), 161));
    EXPECT_TRUE(isRegistryKeyBare(HKEY_CURRENT_USER, store)) << "one value";
    ASSERT_TRUE(writeRegistryString(HKEY_CURRENT_USER, FRegistryAddress(store, "Long"), "0123456789"));
    EXPECT_FALSE(isRegistryKeyBare(HKEY_CURRENT_USER, store)) << "two values";
    EXPECT_EQ(getRegistryValueSizeLimit(HKEY_CURRENT_USER, FRegistryAddress(store, "any")), 11);

    const CmText base = CmText(store) + "\\";
    for (const char* key : { "Transport\\Deep\\Deeper", "Transport\\Other", "UPrinter" }) {
        ASSERT_TRUE(writeRegistryInt(HKEY_CURRENT_USER, FRegistryAddress((base + key).getChars(), "V"), 1));
    }
    EXPECT_EQ(getRegistrySubKeyCount(HKEY_CURRENT_USER, store), 2);
    EXPECT_EQ(getRegistrySubKeyCount(HKEY_CURRENT_USER, (base + "Transport").getChars()), 2);
    EXPECT_EQ(getRegistrySubKeyCount(HKEY_CURRENT_USER, "Missing"), 0);

    EXPECT_TRUE(deleteRegistryKey(HKEY_CURRENT_USER, (base + "Transport").getChars())) << "two levels below";
    EXPECT_EQ(getRegistrySubKeyCount(HKEY_CURRENT_USER, store), 1);
    EXPECT_FALSE(deleteRegistryKey(HKEY_CURRENT_USER, (base + "Transport").getChars())) << "gone already";
    EXPECT_TRUE(deleteRegistryKey(HKEY_CURRENT_USER, "Software"));
    EXPECT_EQ(getRegistrySubKeyCount(HKEY_CURRENT_USER, "Software"), 0);
    std::int32_t number = 0;
    EXPECT_FALSE(readRegistryInt(HKEY_CURRENT_USER, FRegistryAddress(store, nullptr), number));

    ASSERT_TRUE(writeRegistryInt(HKEY_CURRENT_USER, value("V"), 1));
    EXPECT_TRUE(deleteRegistryValue(HKEY_CURRENT_USER, value("v")));
    EXPECT_FALSE(deleteRegistryValue(HKEY_CURRENT_USER, value("v")));
}

// A tree as deep as the store holds, with a branch beside every key of it,
// goes as a whole.
TEST(FRegistry, ATreeAsDeepAsTheStoreHoldsIsDeleted) {
    MemoryRegistry registry;
    std::string path = "Software";
    for (std::size_t level = 1; level < RegistryKey::maxDepth; ++level) {
        ASSERT_TRUE(writeRegistryInt(HKEY_CURRENT_USER, FRegistryAddress((path + "\\Branch").c_str(), "V"), 1));
        path += "\\Key";
    }
    ASSERT_TRUE(writeRegistryInt(HKEY_CURRENT_USER, FRegistryAddress(path.c_str(), "V"), 1));
    ASSERT_TRUE(writeRegistryInt(HKEY_CURRENT_USER, FRegistryAddress("Kept", "V"), 1));
    EXPECT_TRUE(deleteRegistryKey(HKEY_CURRENT_USER, "Software"));
    RegistryStore::KeyInfo info;
    EXPECT_FALSE(registry.store().getKeyInfo(HKEY_CURRENT_USER, "Software", info));
    std::int32_t number = 0;
    EXPECT_TRUE(readRegistryInt(HKEY_CURRENT_USER, FRegistryAddress("Kept", "V"), number));
}

TEST(FRegistry, BadRootsAndEmptyKeysFailEverything) {
    MemoryRegistry registry;
    ASSERT_TRUE(writeRegistryString(HKEY_CURRENT_USER, value("V"), "x"));
    struct Target {
        int root;
        const char* key;
    };
    for (const Target target :
         { Target { 3, "Software" }, Target { -1, "Software" }, Target { HKEY_CURRENT_USER, "" } }) {
        const FRegistryAddress path(target.key, "V");
        char buffer[8];
        CmText text("kept");
        std::int32_t number = 5;
        double real = 5;
        EXPECT_EQ(readRegistryValue(target.root, path, buffer, 8, registryAnyType), 0);
        EXPECT_FALSE(readRegistryString(target.root, path, text));
        EXPECT_FALSE(readRegistryInt(target.root, path, number));
        EXPECT_FALSE(readRegistryDouble(target.root, path, real));
        EXPECT_FALSE(readRegistryDword(target.root, path, number));
        EXPECT_EQ(getRegistryValueSizeLimit(target.root, path), 0);
        EXPECT_EQ(getRegistrySubKeyCount(target.root, target.key), 0);
        EXPECT_FALSE(isRegistryKeyBare(target.root, target.key));
        EXPECT_FALSE(writeRegistryString(target.root, path, "x"));
        EXPECT_FALSE(writeRegistryInt(target.root, path, 1));
        EXPECT_FALSE(writeRegistryDword(target.root, path, 1));
        EXPECT_EQ(writeRegistryBinary(target.root, path, "x", 1), 0);
        EXPECT_FALSE(deleteRegistryValue(target.root, path));
        EXPECT_FALSE(deleteRegistryKey(target.root, target.key));
        EXPECT_EQ(text, "kept");
        EXPECT_EQ(number, 5);
        EXPECT_EQ(real, 5);
    }
    CmText text;
    EXPECT_TRUE(readRegistryString(HKEY_CURRENT_USER, value("V"), text)) << "the real value is untouched";
}

TEST(FRegistry, ValuesBeyondTheStoresLimitAreRefused) {
    MemoryRegistry registry;
    registry.store().setMaxValueSize(16);
    const std::string large(17, 'x');
    EXPECT_EQ(writeRegistryBinary(HKEY_CURRENT_USER, value("Large"), large.data(), 17), 0);
    EXPECT_EQ(writeRegistryBinary(HKEY_CURRENT_USER, value("Large"), large.data(), 16), 16);
}

// Numbers are written and read the same way whatever the locale of the thread:
// glibc's localedef builds a German locale, whose decimal separator is a comma.
TEST(FRegistry, PeerNumbersIgnoreTheLocale) {
    TemporaryFolder locales;
    const std::string command = "localedef -i de_DE -f UTF-8 " + locales.file("de_DE.UTF-8") + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "localedef could not build de_DE";
    const locale_t german = [&] {
        const EnvironmentScope localePath("LOCPATH", locales.getPath().c_str());
        return newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
    }();
    ASSERT_NE(german, static_cast<locale_t>(nullptr));
    const locale_t previous = uselocale(german);
    char printed[32];
    std::snprintf(printed, sizeof printed, "%f", 0.5);
    EXPECT_STREQ(printed, "0,500000") << "the German locale is in use";

    MemoryRegistry registry;
    ASSERT_TRUE(writeRegistryDouble(HKEY_CURRENT_USER, value("Half"), 0.5));
    EXPECT_EQ(storedBytes(value("Half")), std::string("0.500000", 9));
    ASSERT_TRUE(writeRegistryString(HKEY_CURRENT_USER, value("Text"), "2.75"));
    double number = 0;
    ASSERT_TRUE(readRegistryDouble(HKEY_CURRENT_USER, value("Text"), number));
    EXPECT_EQ(number, 2.75);

    uselocale(previous);
    freelocale(german);
}

TEST(FRegistry, NativePathsAddressKeysAndValues) {
    struct Case {
        const char* path;
        std::int16_t kind;
        bool valid;
        const char* key;
        const char* name;
        bool named;
    };
    const Case cases[] = {
        { "Software/Velmorant/Tarvex", FNPath::folderKind, true, "Software/Velmorant/Tarvex", "", false },
        { "Software/Velmorant/Tarvex/Language", FNPath::fileKind, true, "Software/Velmorant/Tarvex", "Language", true },
        { "Software\\Velmorant\\Tarvex\\Language", FNPath::fileKind, true, "Software\\Velmorant\\Tarvex", "Language",
          true },
        { "Software/Key/", FNPath::fileKind, true, "Software", "Key", true },
        { "Language", FNPath::fileKind, false, "", "Language", true },
        { "", FNPath::folderKind, false, "", "", false },
    };
    for (const Case& c : cases) {
        const FNPath path(c.path, c.kind);
        CmText key;
        CmText name;
        bool named = !c.named;
        EXPECT_EQ(splitRegistryPath(&path, key, name, named), c.valid) << c.path;
        EXPECT_EQ(key, c.key) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(named, c.named) << c.path;
    }
    // An empty name in a folder addresses the key's default value.
    FNPath defaultValue(FNPath::fileKind);
    defaultValue.setFromString("Software/Key/x");
    defaultValue.setName("");
    MemoryRegistry registry;
    ASSERT_TRUE(writeRegistryString(HKEY_CURRENT_USER, &defaultValue, "default"));
    const FNPath key("Software/Key", FNPath::folderKind);
    CmText text;
    ASSERT_TRUE(readRegistryString(HKEY_CURRENT_USER, &key, text));
    EXPECT_EQ(text, "default");
}

TEST(FRegistry, NativeKeyPathsAndDeletion) {
    MemoryRegistry registry;
    ASSERT_TRUE(writeRegistryInt(HKEY_CURRENT_USER, FRegistryAddress("Store\\A\\B", "V"), 1));
    const FNPath folder("Store", FNPath::folderKind);
    const FNPath file("Store", FNPath::fileKind);
    EXPECT_EQ(getRegistrySubKeyCount(HKEY_CURRENT_USER, &folder), 1);
    EXPECT_FALSE(isRegistryKeyBare(HKEY_CURRENT_USER, &folder));
    EXPECT_FALSE(deleteRegistryKey(HKEY_CURRENT_USER, &file)) << "a file path deletes only a key without sub-keys";
    EXPECT_EQ(getRegistrySubKeyCount(HKEY_CURRENT_USER, &folder), 1);
    EXPECT_TRUE(deleteRegistryKey(HKEY_CURRENT_USER, &folder));
    EXPECT_TRUE(isRegistryKeyBare(HKEY_CURRENT_USER, &folder));
}

TEST(FRegistryBackup, BackupPathsLieBesideTheValue) {
    FRegistryBackup named("Store.bak");
    EXPECT_EQ(FRegistryBackup(nullptr).getStoreName(), CmText(FSpecialFolders::getApplicationName()) + ".bak");
    EXPECT_EQ(FRegistryBackup("").getStoreName(), CmText(FSpecialFolders::getApplicationName()) + ".bak");
    struct Case {
        const char* path;
        std::int16_t kind;
        const char* backup;
    };
    const Case cases[] = {
        { "Software/Key", FNPath::folderKind, "Software/Key/Store.bak" },
        { "Software/Key/Value", FNPath::fileKind, "Software/Key/Store.bak.Value" },
        { "Software\\Key\\Value", FNPath::fileKind, "Software\\Key/Store.bak.Value" },
    };
    for (const Case& c : cases) {
        const FNPath path(c.path, c.kind);
        FNPath* backup = named.backupPathFor(&path);
        EXPECT_EQ(backup->fullPath(), c.backup) << c.path;
        EXPECT_TRUE(backup->isFile());
        backup->release();
    }
}

TEST(FRegistryBackup, SetAndRestore) {
    MemoryRegistry registry;
    const FRegistryBackup backup("Tarvex.bak");
    const FNPath value("Software/Classes/Type", FNPath::fileKind);
    const FRegistryAddress kept("Software/Classes", "Tarvex.bak.Type");
    CmText text;

    // A value that did not exist is deleted again.
    ASSERT_TRUE(backup.setWithBackup(HKEY_CURRENT_USER, &value, "ours"));
    ASSERT_TRUE(readRegistryString(HKEY_CURRENT_USER, kept, text));
    EXPECT_EQ(text, FRegistryBackup::missingValueText);
    ASSERT_TRUE(backup.restore(HKEY_CURRENT_USER, &value));
    EXPECT_FALSE(readRegistryString(HKEY_CURRENT_USER, &value, text));
    EXPECT_FALSE(readRegistryString(HKEY_CURRENT_USER, kept, text)) << "the backup is gone";
    EXPECT_FALSE(backup.restore(HKEY_CURRENT_USER, &value)) << "nothing to restore";

    // The same text twice writes the backup once; another text keeps the first one.
    ASSERT_TRUE(writeRegistryString(HKEY_CURRENT_USER, &value, "theirs"));
    ASSERT_TRUE(backup.setWithBackup(HKEY_CURRENT_USER, &value, "ours"));
    ASSERT_TRUE(writeRegistryString(HKEY_CURRENT_USER, kept, "marker"));
    ASSERT_TRUE(backup.setWithBackup(HKEY_CURRENT_USER, &value, "ours"));
    ASSERT_TRUE(readRegistryString(HKEY_CURRENT_USER, kept, text));
    EXPECT_EQ(text, "marker") << "an unchanged value leaves the backup alone";
    ASSERT_TRUE(backup.setWithBackup(HKEY_CURRENT_USER, &value, "newer"));
    ASSERT_TRUE(readRegistryString(HKEY_CURRENT_USER, kept, text));
    EXPECT_EQ(text, "ours");

    // A restore whose write fails keeps the backup.
    registry.backend().setRefusingChanges(true);
    EXPECT_FALSE(backup.restore(HKEY_CURRENT_USER, &value));
    registry.backend().setRefusingChanges(false);
    ASSERT_TRUE(readRegistryString(HKEY_CURRENT_USER, kept, text));
    ASSERT_TRUE(backup.restore(HKEY_CURRENT_USER, &value));
    ASSERT_TRUE(readRegistryString(HKEY_CURRENT_USER, &value, text));
    EXPECT_EQ(text, "ours");
}

TEST(FRegistryEntry, AppliesAndReverts) {
    MemoryRegistry registry;
    auto* path = new FNPath("Software/Classes/.trv", FNPath::fileKind);
    FRegistryEntry entry(HKEY_CURRENT_USER, path, "Tarvex.Project");
    EXPECT_FALSE(entry.isValid());
    EXPECT_FALSE(entry.revert(nullptr)) << "no backup, nothing to revert";
    ASSERT_TRUE(entry.apply(nullptr));
    EXPECT_TRUE(entry.isValid());

    const FRegistryBackup backup("Tarvex.bak");
    ASSERT_TRUE(writeRegistryString(HKEY_CURRENT_USER, path, "Other.Program"));
    EXPECT_FALSE(entry.isValid());
    ASSERT_TRUE(entry.apply(&backup));
    EXPECT_TRUE(entry.isValid());
    ASSERT_TRUE(entry.revert(&backup));
    CmText text;
    ASSERT_TRUE(readRegistryString(HKEY_CURRENT_USER, path, text));
    EXPECT_EQ(text, "Other.Program");

    CmObject* copy = entry.clone();
    EXPECT_EQ(path->getRefCount(), 2) << "a clone shares the path";
    EXPECT_EQ(static_cast<FRegistryEntry*>(copy)->getPath(), path);
    copy->release();
    EXPECT_EQ(path->getRefCount(), 1);

    FRegistryEntry empty;
    EXPECT_FALSE(empty.apply(nullptr));
    EXPECT_FALSE(empty.isValid());
}
