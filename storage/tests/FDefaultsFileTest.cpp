#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using testsupport::contentsOf;
using testsupport::runCommand;
using testsupport::TemporaryFolder;

namespace {

// Runs the defaults program with its settings in the folder; answers what it
// printed, its error output after a line "stderr:".
std::string runDefaults(const char* mode, const TemporaryFolder& home) {
    const std::string command = "XDG_CONFIG_HOME=" + home.file("config") + " XDG_DATA_HOME=" + home.file("data") + " " +
                                DEFAULTS_CHILD_PATH + " " + mode + " 2>" + home.file("stderr") + "; echo exit=$?";
    const std::string output = runCommand(command);
    return output + "stderr:" + contentsOf(home.file("stderr"));
}

const std::string storedValues =
    "Tempo=140\nRatio=0.1234570\nName=Take ü\nTag=archived\nLarge=restored\nSmall=small state\n";

}  // namespace

// Each run is a process of its own: what one run saved, the next one reads.
TEST(FDefaultsFile, ValuesSurviveARestart) {
    TemporaryFolder home;
    EXPECT_EQ(runDefaults("read", home), "opened=0\nLarge=missing\nSmall=\nexit=0\nstderr:")
        << "the first start finds no store";
    EXPECT_EQ(runDefaults("write", home), "exit=0\nstderr:");
    EXPECT_EQ(runDefaults("read", home), "opened=1\n" + storedValues + "exit=0\nstderr:");
    const std::string file = contentsOf(home.file("config/Velmorant/user.reg"));
    EXPECT_NE(file.find("[Software\\Velmorant\\Tarvex\\Defaults\\Transport]\n@=\"3\"\n\"Tempo\"=\"140\"\n"
                        "\"Ratio\"=\"0.123457\"\n"),
              std::string::npos)
        << file;
    EXPECT_NE(file.find("[Software\\Velmorant\\Tarvex\\Defaults\\AutoSavers]\n\"Small\"=hex:0b,00,00,00,73,6d"),
              std::string::npos)
        << file;
    EXPECT_EQ(file.find("\"Large\""), std::string::npos) << "too large for the registry";
    EXPECT_EQ(std::filesystem::file_size(home.file("data/Velmorant/Tarvex/Large.bin")), 4u + 1536 * 1024);
}

TEST(FDefaultsFile, ATruncatedStoreIsMovedAsideAndTheProgramStartsWithDefaults) {
    TemporaryFolder home;
    ASSERT_EQ(runDefaults("write", home), "exit=0\nstderr:");
    const std::string path = home.file("config/Velmorant/user.reg");
    const std::string whole = contentsOf(path);
    std::filesystem::resize_file(path, whole.size() / 2);

    const std::string output = runDefaults("read", home);
    EXPECT_EQ(output.substr(0, output.find("stderr:")), "opened=0\nLarge=missing\nSmall=\nexit=0\n")
        << "nothing of the store is used, not even the objects' files: " << output;
    EXPECT_NE(output.find("The settings file " + path + " is damaged"), std::string::npos) << output;
    int moved = 0;
    for (const auto& entry : std::filesystem::directory_iterator(home.file("config/Velmorant"))) {
        const std::string name = entry.path().filename();
        if (name.rfind("user.reg.damaged-", 0) != 0) continue;
        ++moved;
        EXPECT_EQ(contentsOf(entry.path()), whole.substr(0, whole.size() / 2)) << "kept as it was found";
    }
    EXPECT_EQ(moved, 1);

    // The next save makes a sound store again.
    ASSERT_EQ(runDefaults("write", home), "exit=0\nstderr:");
    EXPECT_EQ(runDefaults("read", home), "opened=1\n" + storedValues + "exit=0\nstderr:");
}
