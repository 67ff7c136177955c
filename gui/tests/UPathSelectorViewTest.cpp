// The path selector: its layout, typed paths, browsing from the typed path, and enabling.

#include "gui/views/UPathSelectorView.h"

#include "collect/CmText.h"
#include "gui/controls/UControl.h"
#include "gui/controls/UTextEdit.h"
#include "gui/tests/ScriptedFileDialog.h"
#include "gui/values/UValue.h"
#include "storage/FNPath.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string shownPathOf(UPathSelectorView* view) {
    CmText shown;
    view->getField()->getValueObject()->toString(shown);
    return shown.getChars() ? shown.getChars() : "";
}

}  // namespace

class UPathSelectorViewTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        for (const char* name : { "typed", "chosen" }) std::filesystem::create_directories(folder.file(name));
        window = openWindow(URect(50, 50, 450, 250));
    }

    testsupport::TemporaryFolder folder;
    TestWindow* window { nullptr };
};

TEST_F(UPathSelectorViewTest, WithoutLabelAndButtonTheFieldTakesTheWholeWidth) {
    auto* bare = new UPathSelectorView(URect(10, 10, 310, 40), 0, nullptr, nullptr, nullptr);
    window->addSubview(bare);
    EXPECT_EQ(bare->getBrowseButton(), nullptr);
    EXPECT_EQ(bare->getField()->getFrame().left, 0);
    EXPECT_EQ(bare->getField()->getFrame().right, 300);
    EXPECT_TRUE(bare->getPath()->isFolder());

    auto* full =
        new UPathSelectorView(URect(10, 50, 310, 120), UPathSelectorView::labelAbove, nullptr, "Folder", "Browse ...");
    window->addSubview(full);
    ASSERT_NE(full->getBrowseButton(), nullptr);
    EXPECT_EQ(full->getBrowseButton()->getFrame().right, 300) << "at the right edge";
    EXPECT_LT(full->getField()->getFrame().right, full->getBrowseButton()->getFrame().left);
    EXPECT_GT(full->getField()->getFrame().top, 0) << "below the label";
    full->setEnabled(false);
    EXPECT_FALSE(full->isEnabled());
    EXPECT_FALSE(full->getField()->isEnabled());
    EXPECT_FALSE(full->getBrowseButton()->isEnabled());
}

TEST_F(UPathSelectorViewTest, BrowseStartsAtTheTypedPathAndTakesOnlyAnExistingChoice) {
    const struct {
        const char* answerFolder;  // relative to the test folder
        bool cancel;
        const char* path;  // the path afterwards, relative
        std::size_t changes;
    } cases[] {
        { "chosen", false, "chosen", 2 },
        { "chosen", true, "typed", 1 },
        { "missing", false, "typed", 1 },
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.answerFolder + std::string(example.cancel ? " cancelled" : ""));
        ScriptedFileDialog dialog(folder.file(example.answerFolder));
        dialog.cancel = example.cancel;
        auto* view = new UPathSelectorView(URect(10, 10, 390, 40), 0, nullptr, "Folder", "Browse ...");
        window->addSubview(view);
        ChangeWatcher watcher;
        view->addDependent(&watcher);
        view->getField()->getValueObject()->fromString(folder.file("typed").c_str());
        view->getBrowseButton()->getValueObject()->userSetValue(1);
        pump();
        EXPECT_EQ(dialog.startFolders, std::vector<std::string> { folder.file("typed") });
        EXPECT_EQ(dialog.captions.size(), 1u);
        EXPECT_EQ(view->getPath()->fullPath(), CmText(folder.file(example.path).c_str()));
        EXPECT_EQ(shownPathOf(view), folder.file(example.path));
        EXPECT_EQ(watcher.heard.size(), example.changes) << "once typed, once chosen";
        view->removeDependent(&watcher);
    }
}
