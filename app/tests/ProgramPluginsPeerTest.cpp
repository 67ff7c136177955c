// The program object a test runs in its own process finds the plug-ins of the program's
// plug-in folder, as the program does.

#include "HeadlessProgram.h"

#include "testsupport/EnvironmentScope.h"
#include "testsupport/TemporaryFolder.h"
#include "zspinterfaces/AFxManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(ProgramPluginsPeer, TheHeadlessProgramsManagerFindsAPluginInTheProgramsFolder) {
    // The start-up hooks, which make the manager, run once a process: the program starts in
    // a process of its own, which runs this test again up to here.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testsupport::TemporaryFolder home;
    const std::string plugins = home.getPath() + "/Velmorant/Tarvex/" + AFxManager::pluginFolderName;
    std::filesystem::create_directories(plugins);
    std::filesystem::copy_file(ZSP_GAIN_FIXTURE, plugins + "/Gain.so");
    testsupport::EnvironmentScope dataHome("XDG_DATA_HOME", home.getPath().c_str());
    EXPECT_EXIT(
        {
            bool found = false;
            {
                peer::HeadlessProgram program(home.getPath());
                const AFxManager* manager = AFxManager::global();
                found = manager != nullptr && manager->findPluginInfoByName("Gain", 0) >= 0;
            }
            std::filesystem::remove_all(home.getPath());
            std::_Exit(found ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
