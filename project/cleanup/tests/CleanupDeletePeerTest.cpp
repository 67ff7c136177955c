// Deleting listed files the user may not delete, as the system decides: the
// test (root, who may delete anything) prepares a tree and runs this program
// again as an unprivileged user (setpriv --reuid=65534), which scans and
// deletes there. Every file of a folder it cannot write: "The selection could
// not be deleted!"; some of them: "Not all files could be deleted!". No file
// mode is changed on the way.

#include "audiofile/tests/AudioTestSupport.h"
#include "collect/FSharedHolder.h"
#include "gui/controls/UTextButton.h"
#include "gui/values/UValue.h"
#include "media/PPool.h"
#include "project/cleanup/PCleanupDialog.h"
#include "project/cleanup/tests/CleanupFixture.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr const char* treeVariable { "TARVEX_CLEANUP_DELETE_TREE" };
constexpr int nobody { 65534 };

// A pool in the folder that uses none of the strays beside it.
void poolWithStrays(CleanupTree& tree, const std::string& folder, int strays) {
    FSharedHolder<FNPath> path = tree.folderPath(folder);
    fs::create_directories(tree.file(folder));
    FSharedHolder<PPool> pool(new PPool(path.get()));
    FSharedHolder<FNPath> target(new FNPath(tree.file(folder + "/" + folder + ".tpl").c_str(), FNPath::fileKind));
    ASSERT_TRUE(pool->writePoolFile(target.get()));
    for (int n = 0; n < strays; ++n) tree.wave(folder + "/stray" + std::to_string(n) + ".wav", 500 + n);
}

// The unprivileged run of this program: answers its output.
std::string runAsNobody(const std::string& top, const char* test) {
    const std::string home = top + "/home";
    fs::create_directories(home);
    fs::permissions(home, fs::perms::all);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string command =
        "timeout 120 setpriv --reuid=" + std::to_string(nobody) + " --regid=" + std::to_string(nobody) +
        " --clear-groups env HOME='" + home + "' XDG_CONFIG_HOME='" + home + "' XDG_RUNTIME_DIR='" + home + "' " +
        treeVariable + "='" + top + "' '" + self + "' --gtest_filter='CleanupDeleteAsUserPeerTest." + test + "' 2>&1";
    return testsupport::runCommand(command);
}

void openUp(const std::string& top) {
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
        if (entry.is_symlink()) continue;
        fs::permissions(entry.path(), entry.is_directory()
                                          ? fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                fs::perms::others_read | fs::perms::others_exec
                                          : fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                                fs::perms::others_read);
    }
    fs::permissions(top, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
}

class CleanupDeletePeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (getuid() != 0) GTEST_SKIP() << "needs root to run the deletion as another user";
        if (testsupport::runCommand("command -v setpriv").empty()) GTEST_SKIP() << "no setpriv";
    }
    CleanupTree tree;
};

// The unprivileged half: scans the tree it was given and deletes every listed file.
class CleanupDeleteAsUserPeerTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        const char* top = std::getenv(treeVariable);
        if (!top || getuid() == 0) GTEST_SKIP() << "run by CleanupDeletePeerTest as another user";
        registerAudioHandlers();
        folder = top;
    }
    // The alert after deleting every listed file.
    std::string deleteAll() {
        FSharedHolder<PCleanupDialog> dialog(new PCleanupDialog(CleanupTree::projectTypes()));
        FSharedHolder<FNPath> start(new FNPath((folder + "/").c_str(), FNPath::folderKind));
        dialog->setSearchFolder(start.get());
        dialog->getButton(PCleanupDialog::startTag)->getValueObject()->userSetValue(1);
        pump();
        EXPECT_TRUE(testsupport::waitUntil(
            [&] {
                pump();
                return !dialog->isScanning();
            },
            60s, 5ms));
        EXPECT_FALSE(dialog->getResults().empty());
        dialog->getButton(PCleanupDialog::selectAllTag)->getValueObject()->userSetValue(1);
        pump();
        user.buttons = { 1, 1 };
        dialog->getButton(PCleanupDialog::deleteTag)->getValueObject()->userSetValue(1);
        pump();
        return user.texts.size() == 2 ? user.texts[1] : "no alert";
    }
    std::string folder;
    FNFileSystem files;
    ScriptedInteraction user;
};

}  // namespace

TEST_F(CleanupDeleteAsUserPeerTest, Locked) {
    std::printf("ALERT[%s]\n", deleteAll().c_str());
}

TEST_F(CleanupDeleteAsUserPeerTest, Mixed) {
    std::printf("ALERT[%s]\n", deleteAll().c_str());
}

TEST_F(CleanupDeletePeerTest, AFolderTheUserCannotWriteKeepsEveryFile) {
    poolWithStrays(tree, "Locked", 2);
    openUp(tree.top);
    const std::string output = runAsNobody(tree.top, "Locked");
    EXPECT_NE(output.find(std::string("ALERT[") + PCleanupDialog::noneDeletedText + "]"), std::string::npos) << output;
    EXPECT_TRUE(fs::exists(tree.file("Locked/stray0.wav")));
    EXPECT_TRUE(fs::exists(tree.file("Locked/stray1.wav")));
    EXPECT_EQ(fs::status(tree.file("Locked/stray0.wav")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read)
        << "no file mode changed";
}

TEST_F(CleanupDeletePeerTest, SomeDeletableFilesAreDeletedAndTheRestReported) {
    poolWithStrays(tree, "Locked", 1);
    poolWithStrays(tree, "Open", 1);
    openUp(tree.top);
    fs::permissions(tree.file("Open"), fs::perms::all);
    const std::string output = runAsNobody(tree.top, "Mixed");
    EXPECT_NE(output.find(std::string("ALERT[") + PCleanupDialog::someNotDeletedText + "]"), std::string::npos)
        << output;
    EXPECT_TRUE(fs::exists(tree.file("Locked/stray0.wav")));
    EXPECT_FALSE(fs::exists(tree.file("Open/stray0.wav")));
}
