// The program installed with `cmake --install` into a prefix of the test's own, started
// from <prefix>/bin on an X server of the test's: it finds the plug-ins and the probe that
// were installed with it, tries them, and keeps what it learnt of them in its settings.

#include "app/tests/ProgramScreenTest.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "zspinterfaces/AFxManager.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace {

using InstalledProgramPeerTest = peer::ProgramScreenTest;

TEST_F(InstalledProgramPeerTest, AnInstalledProgramFindsThePluginsInstalledWithIt) {
    const std::string prefix = temporary.file("prefix");
    const std::string installed =
        testsupport::runCommand("cmake --install '" TARVEX_BINARY_DIR "' --prefix '" + prefix + "' 2>&1");
    ASSERT_TRUE(std::filesystem::exists(prefix + "/bin/tarvex")) << installed;

    peer::Program program;
    program.setExecutable(prefix + "/bin/tarvex");
    ASSERT_TRUE(program.start({}, errors));
    ASSERT_TRUE(peer::waitUntil([] { return shows("^Tarvex$"); })) << testsupport::contentsOf(errors);
    ASSERT_TRUE(peer::waitUntil(peer::focusOnProgram)) << testsupport::contentsOf(errors);
    ASSERT_TRUE(program.signal(SIGTERM));
    EXPECT_EQ(program.wait(), 0) << testsupport::contentsOf(errors);

    const std::string output = testsupport::contentsOf(errors);
    EXPECT_EQ(output.find(AFxManager::translatorMissingText), std::string::npos) << output;
    // What the program learnt of each plug-in it tried stays in its settings under the plug-in's name.
    const std::string settings = testsupport::contentsOf(temporary.file("config") + "/Velmorant/user.reg");
    for (const char* plugin : { "TarvexDolbyDigitalDecoder", "TarvexDolbyDigitalEncoder", "TarvexDTSEncoder" })
        EXPECT_NE(settings.find(std::string(AFxManager::cacheSectionPrefix) + plugin + "]"), std::string::npos)
            << plugin;
    std::filesystem::remove_all(prefix);
}

}  // namespace
