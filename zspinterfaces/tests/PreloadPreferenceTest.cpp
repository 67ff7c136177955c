// "Preload Waves Plugins on Startup" on the preferences' "ZSP" page: switched
// on in the Preferences dialog it is stored, and the next scan of the plug-in
// folders (the next start) preloads the shell's contents; switched off it
// does not.

#include "PluginTestSupport.h"
#include "graphed/GPreferenceEditor.h"
#include "graphed/GPreferenceManager.h"
#include "graphed/GPreferenceValue.h"
#include "gui/values/UValue.h"
#include "storage/FDefaultPool.h"
#include "testsupport/engine/EngineSession.h"
#include "testsupport/gui/WindowFixture.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/AFxPluginRecord.h"

#include <gtest/gtest.h>

#include <string>

namespace zsp::test {

namespace {

class PreloadPreferenceTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        FDefaultPool::getGlobal()->setInt(AFxManager::defaultsSection, AFxManager::preloadShellsKey, 0);
        preferences = new GPreferenceManager;
        folder.add({ "WaveShellFixture" });
    }
    void TearDown() override {
        preferences->release();
        FDefaultPool::getGlobal()->setInt(AFxManager::defaultsSection, AFxManager::preloadShellsKey, 0);
        WindowTest::TearDown();
    }

    // The shell's contents a scan found.
    static int shellContents(const AFxManager& manager) {
        int count = 0;
        std::int32_t recordId = 0;
        std::string name;
        std::string where;
        while (manager.getPluginByKind(count, AFxPluginRecord::kindShellContent, recordId, name, where, true)) ++count;
        return count;
    }

    testsupport::EngineSession session;
    PluginFolder folder;
    GPreferenceManager* preferences { nullptr };
};

}  // namespace

TEST_F(PreloadPreferenceTest, SwitchedOnInTheDialogTheNextScanPreloadsTheShell) {
    ASSERT_TRUE(AFxManager::registerPreferences());
    const char* const page[] = { AFxManager::preferencePage, nullptr };
    const char* const path[] = { AFxManager::preferencePage, "Preload Waves Plugins on Startup", nullptr };
    auto* preference = dynamic_cast<GPreferenceValue*>(preferences->getPreference(path));
    ASSERT_NE(preference, nullptr) << "on the ZSP page";
    EXPECT_EQ(preference->getGroup(), AFxManager::preferenceGroup);
    {
        ManagerSession manager;
        EXPECT_FALSE(manager->arePreloadedShells());
        EXPECT_EQ(shellContents(*manager), 0);
    }

    auto* dialog = new GPreferenceEditor(preferences);
    dialog->selectEntry(preferences->findPage(page, false));
    ASSERT_NE(preference->getEditorValue(), nullptr);
    EXPECT_EQ(preference->getEditorValue()->getValue(), 0);
    preference->getEditorValue()->userSetValue(1);
    dialog->apply();
    dialog->release();
    preferences->saveAll();
    std::int32_t stored = 0;
    FDefaultPool::getGlobal()->readInt(AFxManager::defaultsSection, AFxManager::preloadShellsKey, stored);
    EXPECT_EQ(stored, 1);

    ManagerSession manager;
    EXPECT_TRUE(manager->arePreloadedShells());
    EXPECT_EQ(shellContents(*manager), 3) << "the shell's three contents";
}

}  // namespace zsp::test
