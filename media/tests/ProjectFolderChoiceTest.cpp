// The project folder chosen through the program's own file dialog: Return on an empty
// name takes the folder shown, a typed directory name is made inside it and answered.

#include "collect/FSharedHolder.h"
#include "gui/windows/UFileDialog.h"
#include "gui/windows/UFileSelector.h"
#include "media/PPool.h"
#include "media/PPoolDialogs.h"
#include "platform/win/Keys.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

namespace {

class ProjectFolderChoiceTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        UFileSelector::setDialog(&dialog);
        replaced = PPoolInteraction::install(&dialogs);
    }
    void TearDown() override {
        PPoolInteraction::install(replaced);
        UFileSelector::setDialog(nullptr);
        WindowTest::TearDown();
    }

    // Types the text into the dialog that will show, one key per character, then Return.
    void typeAndReturn(const std::string& text) {
        std::int64_t at = 100 * ms;
        for (char c : text) {
            const int key = std::isalpha(static_cast<unsigned char>(c)) ? std::toupper(c) : c;
            backend->pressKey(key, static_cast<char32_t>(c), false, at);
            backend->releaseKey(key, false, at + ms);
            at += 10 * ms;
        }
        backend->pressKey(win::VK_RETURN, '\r', false, at + 20 * ms);
        backend->releaseKey(win::VK_RETURN, false, at + 21 * ms);
    }
    std::string choose(const std::string& typed) {
        typeAndReturn(typed);
        FSharedHolder<FNPath> chosen(PPool::selectProjectFolder(start.get()));
        return chosen ? chosen->fullPath().getChars() : "";
    }

    FNFileSystem files;
    testsupport::TemporaryFolder folder;
    FSharedHolder<FNPath> start { new FNPath(folder.getPath().c_str(), FNPath::folderKind) };
    UFileDialog dialog;
    PPoolDialogs dialogs;
    PPoolInteraction* replaced { nullptr };
};

TEST_F(ProjectFolderChoiceTest, ATypedDirectoryNameIsMadeInTheFolderShownAndBecomesTheProjectFolder) {
    EXPECT_EQ(choose("Song"), folder.file("Song"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("Song")));
}

TEST_F(ProjectFolderChoiceTest, ReturnOnAnEmptyNameTakesTheFolderShown) {
    EXPECT_EQ(choose(""), folder.getPath());
}

}  // namespace
