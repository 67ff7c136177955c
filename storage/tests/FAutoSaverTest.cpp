#include "storage/FAutoSaver.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "storage/FRegistry.h"
#include "storage/FSpecialFolders.h"
#include "storage/tests/MemoryRegistry.h"
#include "storage/tests/SavedState.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/FileContents.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using testsupport::contentsOf;
using testsupport::EnvironmentScope;
using testsupport::TemporaryFolder;
using testsupport::writeFile;

namespace {

constexpr const char* autoSaversKey = "Software\\Velmorant\\Tarvex\\Defaults\\AutoSavers";

// The callbacks stay registered with the pool for the rest of the run; they
// act only while a test listens.
bool listening = false;
std::vector<std::string> callLog;
void restoredFirst() {
    if (listening) callLog.push_back("restored 1");
}
void restoredSecond() {
    if (listening) callLog.push_back("restored 2");
}
void beforeSave() {
    if (!listening) return;
    callLog.push_back("save");
    FDefaultPool::getGlobal()->setInt("Callbacks", "Saved", 1);
}

// The stored form of a SavedState: int32 count, then the bytes.
std::string archived(const std::string& bytes) {
    const auto size = static_cast<std::uint32_t>(bytes.size());
    const char count[4] = { static_cast<char>(size), static_cast<char>(size >> 8), static_cast<char>(size >> 16),
                            static_cast<char>(size >> 24) };
    return std::string(count, 4) + bytes;
}

class FAutoSaverTest : public ::testing::Test {
protected:
    FAutoSaverTest() : dataHome("XDG_DATA_HOME", data.getPath().c_str()) { }
    ~FAutoSaverTest() override { pool->clear(); }

    // A program run: the owners register their objects, then the store is
    // opened and the objects restored.
    bool start(const std::vector<std::pair<SavedState*, const char*>>& savers, bool toFile = false, int index = 0) {
        pool->clear();
        for (const auto& [object, name] : savers) pool->addAutoSaver(object, index, toFile, name);
        const bool opened = pool->open(FDefaultPool::programStoreName, "Tarvex", FDefaultPool::programVersion);
        pool->restoreAutoSavers();
        return opened;
    }
    std::string binFile(const char* name) const { return data.file("Velmorant/Tarvex/") + name + ".bin"; }
    std::string registryBytes(const char* name) const {
        std::vector<char> bytes;
        if (!readRegistryBinaryBytes(HKEY_CURRENT_USER, FRegistryAddress(autoSaversKey, name), bytes))
            return "<missing>";
        return std::string(bytes.begin(), bytes.end());
    }

    MemoryRegistry registry;
    TemporaryFolder data;
    EnvironmentScope dataHome;
    FDefaultPool* pool { FDefaultPool::getGlobal() };
};

}  // namespace

TEST(FAutoSaver, StorageNames) {
    EXPECT_EQ(FAutoSaver(nullptr, 2, true, "Presets").getStorageName(), "Presets2");
    EXPECT_EQ(FAutoSaver(nullptr, 0, true, "Key Commands").getStorageName(), "Key Commands");
    EXPECT_EQ(FAutoSaver(nullptr, -1, false, "X").getStorageName(), "X-1");
}

TEST_F(FAutoSaverTest, AnObjectForAFileIsKeptInItsBinFileOnly) {
    SavedState presets("my presets");
    start({ { &presets, "Presets" } }, true, 2);
    ASSERT_TRUE(pool->saveAll());
    EXPECT_EQ(contentsOf(binFile("Presets2")), archived("my presets"));
    EXPECT_EQ(registryBytes("Presets2"), "<missing>");

    SavedState restored;
    start({ { &restored, "Presets" } }, true, 2);
    EXPECT_EQ(restored.bytes, "my presets");
    EXPECT_EQ(restored.reads, 1);
}

TEST_F(FAutoSaverTest, AForgottenObjectIsNoLongerSaved) {
    SavedState kept("kept");
    SavedState gone("gone");
    start({ { &kept, "Kept" }, { &gone, "Gone" } });
    EXPECT_TRUE(pool->removeAutoSaver(&gone));
    EXPECT_FALSE(pool->removeAutoSaver(&gone));
    ASSERT_TRUE(pool->saveAll());
    EXPECT_EQ(registryBytes("Kept"), archived("kept"));
    EXPECT_EQ(registryBytes("Gone"), "<missing>");
}

TEST_F(FAutoSaverTest, AnObjectWithoutANameIsStoredUnderItsClassName) {
    SavedState state("small");
    start({ { &state, nullptr } });
    ASSERT_TRUE(pool->saveAll());
    EXPECT_EQ(registryBytes("SavedState"), archived("small"));
    EXPECT_FALSE(std::filesystem::exists(binFile("SavedState")));

    SavedState restored;
    start({ { &restored, nullptr } });
    EXPECT_EQ(restored.bytes, "small");
}

// The registry has no size limit of the auto-savers' own: its refusal alone
// sends an object to a file, which the next start reads.
TEST_F(FAutoSaverTest, AValueTheRegistryRefusesGoesToABinFile) {
    registry.store().setMaxValueSize(64);
    SavedState large(SavedState::pattern(200));
    SavedState small("fits");
    start({ { &large, "Large" }, { &small, "Small" } });
    ASSERT_TRUE(pool->saveAll());
    EXPECT_EQ(registryBytes("Large"), "<missing>");
    EXPECT_EQ(contentsOf(binFile("Large")), archived(SavedState::pattern(200)));
    EXPECT_EQ(registryBytes("Small"), archived("fits"));
    EXPECT_FALSE(std::filesystem::exists(binFile("Small")));

    SavedState restoredLarge;
    SavedState restoredSmall;
    start({ { &restoredLarge, "Large" }, { &restoredSmall, "Small" } });
    EXPECT_EQ(restoredLarge.bytes, SavedState::pattern(200));
    EXPECT_EQ(restoredSmall.bytes, "fits");
}

TEST_F(FAutoSaverTest, WhereEachKindLooksFirst) {
    // Both places hold something: a file object reads its file, a registry object the registry.
    std::filesystem::create_directories(data.file("Velmorant/Tarvex"));
    writeFile(binFile("Both"), archived("from file"));
    ASSERT_TRUE(writeRegistryInt(HKEY_CURRENT_USER, FRegistryAddress(defaultsStoreKey, nullptr), 161));
    ASSERT_EQ(writeRegistryBinary(HKEY_CURRENT_USER, FRegistryAddress(autoSaversKey, "Both"),
                                  archived("from registry").data(), 17),
              17);

    SavedState forFile;
    start({ { &forFile, "Both" } }, true);
    EXPECT_EQ(forFile.bytes, "from file");
    EXPECT_EQ(forFile.reads, 1);
    SavedState forRegistry;
    start({ { &forRegistry, "Both" } }, false);
    EXPECT_EQ(forRegistry.bytes, "from registry");
    EXPECT_EQ(forRegistry.reads, 1);

    // Each falls back to the other place; with neither the object stays as it was built.
    std::filesystem::remove(binFile("Both"));
    SavedState fileMissing;
    start({ { &fileMissing, "Both" } }, true);
    EXPECT_EQ(fileMissing.bytes, "from registry");
    SavedState nowhere("as built");
    start({ { &nowhere, "Nowhere" } }, false);
    EXPECT_EQ(nowhere.bytes, "as built");
    EXPECT_EQ(nowhere.reads, 0);
}

TEST_F(FAutoSaverTest, AfterAResetNothingIsRestoredButTheCallbacksRunAndSavesWork) {
    SavedState state("first run");
    start({ { &state, "State" } });
    ASSERT_TRUE(pool->saveAll());
    ASSERT_TRUE(writeRegistryInt(HKEY_CURRENT_USER, FRegistryAddress(defaultsStoreKey, nullptr), 999));

    callLog.clear();
    listening = true;
    pool->addRestoreCallback(restoredFirst);
    pool->addRestoreCallback(restoredSecond);
    pool->addSaveCallback(beforeSave);
    SavedState fresh("as built");
    EXPECT_FALSE(start({ { &fresh, "State" } })) << "a store of a newer program";
    EXPECT_EQ(fresh.reads, 0);
    EXPECT_EQ(fresh.bytes, "as built");
    EXPECT_EQ(callLog, (std::vector<std::string> { "restored 1", "restored 2" }));

    ASSERT_TRUE(pool->saveAll());
    EXPECT_EQ(callLog.back(), "save");
    EXPECT_EQ(registryBytes("State"), archived("as built"));
    CmText saved;
    EXPECT_TRUE(readRegistryString(
        HKEY_CURRENT_USER, FRegistryAddress("Software\\Velmorant\\Tarvex\\Defaults\\Callbacks", "Saved"), saved))
        << "a save callback's values are saved with the rest";
    listening = false;
}

TEST_F(FAutoSaverTest, ValuesOfObjectsNoLongerRegisteredDisappear) {
    SavedState kept("kept");
    SavedState dropped("dropped");
    start({ { &kept, "Kept" }, { &dropped, "Dropped" } });
    ASSERT_TRUE(pool->saveAll());
    EXPECT_EQ(registryBytes("Dropped"), archived("dropped"));

    start({ { &kept, "Kept" } });
    ASSERT_TRUE(pool->saveAll());
    EXPECT_EQ(registryBytes("Dropped"), "<missing>");
    EXPECT_EQ(registryBytes("Kept"), archived("kept"));
}

TEST_F(FAutoSaverTest, AFileThatCannotBeWrittenLeavesTheObjectUnsaved) {
    std::filesystem::create_directories(binFile("Blocked"));
    SavedState state("state");
    start({ { &state, "Blocked" } }, true);
    EXPECT_TRUE(pool->saveAll());
    EXPECT_TRUE(std::filesystem::is_directory(binFile("Blocked")));
    EXPECT_EQ(registryBytes("Blocked"), "<missing>");
}
