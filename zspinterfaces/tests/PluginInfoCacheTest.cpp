// The plug-in information cache: a start loads only plug-ins whose file changed or that
// have no entry yet, and the scan keeps one record of a plug-in found twice.

#include "PluginTestSupport.h"

#include "storage/FDefaultPool.h"
#include "storage/tests/TestProgress.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/AFxPluginRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace zsp::test {

namespace {

namespace fs = std::filesystem;

class PluginInfoCache : public ::testing::Test {
protected:
    void SetUp() override { FDefaultPool::getGlobal()->clear(); }
    void TearDown() override { FDefaultPool::getGlobal()->clear(); }

    // How often this process created a parameters fixture since the last look.
    int creations() const {
        const std::vector<std::string> lines = folder.calls();
        folder.clearCalls();
        return static_cast<int>(std::count(lines.begin(), lines.end(), "create"));
    }
    // A start of the program: the manager scans and refreshes, then goes.
    int start() const {
        { ManagerSession manager; }
        return creations();
    }
    const char* cached(const char* section, const char* key) const {
        return FDefaultPool::getGlobal()->findString((std::string(AFxManager::cacheSectionPrefix) + section).c_str(),
                                                     key);
    }

    PluginFolder folder;
};

}  // namespace

TEST_F(PluginInfoCache, ARestartLoadsNothingAndTheEntryHoldsWhatTheFirstLearned) {
    folder.add({ "Parameters", "ThreeParameters" });
    EXPECT_EQ(start(), 2);
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(start(), 0);
    std::int32_t number = 0;
    FDefaultPool& pool = *FDefaultPool::getGlobal();
    const std::string section = std::string(AFxManager::cacheSectionPrefix) + "Parameters";
    const std::vector<std::pair<const char*, std::int32_t>> entries {
        { "Num Programs", 4 }, { "Num Params", 10 },        { "Num Inputs", 2 },
        { "Num Outputs", 2 },  { "Flags", 0x18 },           { "Delay", 0 },
        { "Unused", 0 },       { "Category", 5 },           { "PMS", 0 },
        { "Version", 1 },      { "Unique ID", 0x50415241 },
    };
    for (const auto& [key, value] : entries) {
        ASSERT_TRUE(pool.readInt(section.c_str(), key, number)) << key;
        EXPECT_EQ(number, value) << key;
    }
    EXPECT_STREQ(cached("Parameters", "Vendor"), "Fixture Works");
    EXPECT_EQ(std::stoll(cached("Parameters", "PID")),
              static_cast<long long>(fs::file_size(folder.plugins() + "Parameters.so")));
    EXPECT_GT(std::stoll(cached("Parameters", "Time")), 1LL << 32) << "nanoseconds need 64 bits";

    ManagerSession manager;
    const AFxPluginRecord* record = manager->findFound(manager.index("Parameters"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->uniqueId, 0x50415241) << "taken from the entry";
    EXPECT_TRUE(record->hasEffectCopy);
    EXPECT_EQ(record->effectCopy.numInputs, 2);
}

TEST_F(PluginInfoCache, AnotherSizeOrAnotherStampLoadsAgainEvenWhenOlder) {
    folder.add({ "Parameters" });
    const std::string path = folder.plugins() + "Parameters.so";
    EXPECT_EQ(start(), 1);
    const auto stamp = fs::last_write_time(path);

    fs::copy_file(PluginFolder::fixturePath("ManyParameters"), path, fs::copy_options::overwrite_existing);
    fs::last_write_time(path, stamp - std::chrono::hours(24));
    EXPECT_EQ(start(), 1) << "another size, older stamp";
    EXPECT_EQ(start(), 0);

    fs::copy_file(PluginFolder::fixturePath("ManyParameters"), path, fs::copy_options::overwrite_existing);
    fs::last_write_time(path, stamp - std::chrono::hours(48));
    EXPECT_EQ(start(), 1) << "the same size with an older stamp is another file too";
    std::int32_t parameters = 0;
    ASSERT_TRUE(FDefaultPool::getGlobal()->readInt("ZSPPlug Parameters", "Num Params", parameters));
    EXPECT_EQ(parameters, 24);
}

TEST_F(PluginInfoCache, APluginMarkedUnusedStaysUnusedWithoutBeingLoaded) {
    folder.add({ "Parameters", "ThreeParameters" });
    {
        ManagerSession manager;
        const AFxPluginRecord* record = manager->findFound(manager.index("ThreeParameters"));
        ASSERT_NE(record, nullptr);
        manager->setEnabled(record->recordId, false);
    }
    creations();
    ManagerSession manager;
    EXPECT_EQ(creations(), 0);
    EXPECT_FALSE(manager->findFound(manager.index("ThreeParameters"))->enabled);
    EXPECT_TRUE(manager->findFound(manager.index("Parameters"))->enabled);
}

TEST_F(PluginInfoCache, AForcedRefreshLoadsEveryPluginOnce) {
    folder.add({ "Parameters", "ThreeParameters" });
    ManagerSession manager;
    creations();
    manager->refreshPluginInfo(false);
    EXPECT_EQ(creations(), 0);
    manager->refreshPluginInfo(true);
    EXPECT_EQ(creations(), 2);
}

TEST_F(PluginInfoCache, TheProgressShowsEachPluginAndACancelEndsTheRefresh) {
    folder.add({ "Parameters", "ThreeParameters", "TwoParameters" });
    ManagerSession manager;
    creations();
    TestProgress progress(1);
    manager->refreshPluginInfo(true, &progress);
    EXPECT_EQ(progress.begun, 1);
    EXPECT_EQ(progress.ended, 1);
    EXPECT_EQ(progress.minimum, 0);
    EXPECT_EQ(progress.maximum, 2);
    EXPECT_EQ(progress.value, 1);
    const AFxPluginRecord* second = manager->findFound(1);
    EXPECT_EQ(progress.text, "Get Information about ZSP Plug-in " + second->name + "...");
    EXPECT_EQ(creations(), 1) << "the user cancelled at the second plug-in";
    EXPECT_EQ(progress.getAbortFlag(), nullptr);
}

TEST_F(PluginInfoCache, DetailsComeFromTheEntry) {
    folder.add({ "Parameters" }, "sub");
    ManagerSession manager;
    AFxManager::PluginDetails details;
    ASSERT_TRUE(manager->getPluginDetails(0, AFxPluginRecord::kindLibrary, details));
    EXPECT_EQ(details.inputs, 2);
    EXPECT_EQ(details.outputs, 2);
    EXPECT_EQ(details.category, 5);
    EXPECT_EQ(details.version, 1);
    EXPECT_EQ(details.programs, 4);
    EXPECT_EQ(details.parameters, 10);
    EXPECT_EQ(details.uniqueId, 0x50415241);
    EXPECT_EQ(details.vendor, "Fixture Works");
    EXPECT_TRUE(details.enabled);
    EXPECT_EQ(details.folder, folder.plugins() + "sub/");
    EXPECT_NE(details.time.find("   "), std::string::npos) << details.time;
    EXPECT_FALSE(manager->getPluginDetails(1, AFxPluginRecord::kindLibrary, details));
    FDefaultPool::getGlobal()->clear();
    EXPECT_FALSE(manager->getPluginDetails(0, AFxPluginRecord::kindLibrary, details)) << "no entry";
}

TEST_F(PluginInfoCache, TwoCopiesOfOneLibraryLeaveOneRecord) {
    folder.add({ "Parameters" }, "first");
    folder.add({ "Parameters" }, "second");
    folder.add({ "ThreeParameters" });
    ManagerSession manager;
    EXPECT_EQ(manager->getFoundCount(), 2);
    std::vector<std::string> names;
    for (int index = 0; index < manager->getFoundCount(); ++index) {
        const AFxPluginRecord* record = manager->findFound(index);
        ASSERT_NE(record, nullptr) << "numbered from 0 without gaps";
        names.push_back(record->name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { "Parameters", "ThreeParameters" }));
}

TEST_F(PluginInfoCache, AKeyFindsItsPluginBesideASameNameTwinOfAnotherId) {
    fs::create_directories(folder.plugins() + "a");
    fs::create_directories(folder.plugins() + "b");
    fs::copy_file(PluginFolder::fixturePath("KeyedOther"), folder.plugins() + "a/Twin.so");
    fs::copy_file(PluginFolder::fixturePath("KeyedABCD"), folder.plugins() + "b/Twin.so");
    ManagerSession manager;
    ASSERT_EQ(manager->getFoundCount(), 2) << "another unique id is another plug-in";
    const AFxPluginRecord* abcd = nullptr;
    for (int index = 0; index < 2; ++index)
        if (manager->findFound(index)->uniqueId == 0x41424344) abcd = manager->findFound(index);
    ASSERT_NE(abcd, nullptr);
    const std::string key = AFxManager::makePluginKey(*abcd);
    EXPECT_EQ(key, "11"
                   "44434241" +
                       std::string(24, ' ') + "Twin");
    EXPECT_EQ(manager->findPluginByKey(key, 0), abcd->pluginIndex);
    EXPECT_NE(manager->findPluginInfoByName("Twin", 0), -1);
    const std::string sections[] { "a%2FTwin", "b%2FTwin" };
    for (const std::string& section : sections) EXPECT_NE(cached(section.c_str(), "PID"), nullptr) << section;
}

}  // namespace zsp::test
