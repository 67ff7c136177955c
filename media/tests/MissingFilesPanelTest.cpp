#include "media/PMissingFilesPanel.h"

#include "collect/FSharedHolder.h"
#include "gui/controls/UTextButton.h"
#include "gui/grid/UStringList.h"
#include "gui/values/UValue.h"
#include "media/PPool.h"
#include "media/tests/TestClip.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"
#include "testsupport/media/ScriptedInteraction.h"

#include <filesystem>

using testsupport::TemporaryFolder;

namespace {

class MissingFilesPanelTest : public WindowTest {
protected:
    std::string make(const std::string& relative) {
        const std::string full = root.file(relative);
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        testsupport::writeFile(full, "RIFF");
        return full;
    }
    // Two takes whose folder moved: the panel lists both.
    PMissingFilesPanel* panelForMovedTakes() {
        for (const char* name : { "old/Vox.wav", "old/Gtr.wav" }) {
            FSharedHolder<FNPath> path(new FNPath(root.file(name).c_str(), FNPath::fileKind));
            pool->addMediaDescriptor(new PAudioClip(path.get(), 10), nullptr);
        }
        make("new/Vox.wav");
        make("new/Gtr.wav");
        std::vector<FNPath*> missing;
        pool->collectMissingFiles(&missing);
        auto* panel = new PMissingFilesPanel(URect(PMissingFilesPanel::frameLeft, PMissingFilesPanel::frameTop,
                                                   PMissingFilesPanel::frameRight, PMissingFilesPanel::frameBottom),
                                             pool.get());
        for (FNPath* path : missing) panel->addMissingFile(path);
        return panel;
    }
    UTextButton* button(UWindow* window, const char* title) {
        for (UView* view = window->getFirstSubview(); view; view = window->getNextSubview(view))
            if (view->isKindOf("UTextButton") && view->getTitle() == title) return static_cast<UTextButton*>(view);
        return nullptr;
    }

    FNFileSystem files;
    TemporaryFolder root;
    ScriptedInteraction user;
    FSharedHolder<FNPath> home { new FNPath(root.getPath().c_str(), FNPath::folderKind) };
    FSharedHolder<PPool> pool { new PPool(home.get()) };
};

}  // namespace

TEST_F(MissingFilesPanelTest, RowsAndButtonsInTheirOrder) {
    FSharedHolder<PMissingFilesPanel> panel(panelForMovedTakes());
    EXPECT_EQ(panel->getTitle(), "Resolve Missing Files");
    ASSERT_EQ(panel->getRows()->getCount(), 2);
    std::set<std::string> rows { panel->getRows()->getString(0), panel->getRows()->getString(1) };
    EXPECT_EQ(rows, (std::set<std::string> { root.file("old/Vox.wav"), root.file("old/Gtr.wav") }));
    std::vector<std::string> order;
    std::vector<int> lefts;
    for (const char* title : { "Locate", "Folder", "Search", "Close" }) {
        UTextButton* found = button(panel.get(), title);
        ASSERT_NE(found, nullptr) << title;
        lefts.push_back(found->getFrame().left);
    }
    EXPECT_TRUE(std::is_sorted(lefts.begin(), lefts.end()));
    EXPECT_EQ(panel->getDefaultButton(), button(panel.get(), "Close"));
}

TEST_F(MissingFilesPanelTest, OneLocateFindsBothTakesAndTheDialogCloses) {
    FSharedHolder<PMissingFilesPanel> panel(panelForMovedTakes());
    const std::string first = panel->getRows()->getString(0);
    user.files = { root.file("new/") + std::filesystem::path(first).filename().string() };
    int rowsLeft = -1;
    ModalScript script(controller, [&](UWindow* front) {
        auto* shown = static_cast<PMissingFilesPanel*>(front);
        button(shown, "Locate")->getValueObject()->userSetValue(1);
        rowsLeft = shown->getRows()->getCount();
    });
    panel->run();
    EXPECT_EQ(rowsLeft, 0);
    EXPECT_FALSE(pool->collectMissingFiles(nullptr));
    EXPECT_EQ(user.titles.back(), "Locate File: " + std::filesystem::path(first).filename().string());
}

TEST_F(MissingFilesPanelTest, CancelledLocateKeepsTheRows) {
    FSharedHolder<PMissingFilesPanel> panel(panelForMovedTakes());
    user.files = { "" };
    int rowsLeft = -1;
    ModalScript script(controller, [&](UWindow* front) {
        auto* shown = static_cast<PMissingFilesPanel*>(front);
        button(shown, "Locate")->getValueObject()->userSetValue(1);
        rowsLeft = shown->getRows()->getCount();
    });
    panel->run();
    EXPECT_EQ(rowsLeft, 2);
    EXPECT_TRUE(pool->collectMissingFiles(nullptr));
}
