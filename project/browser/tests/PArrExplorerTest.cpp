// The browser window: its title and its lookup by project, and the two-way
// selection between the browser and the project's editors, which it follows
// only while "Sync Selection" is on and without sending its own changes back.

#include "project/browser/PArrExplorer.h"
#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "collect/CmArray.h"
#include "collect/FClassRegistry.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "engine/MRoot.h"
#include "graphed/GFolderViewer.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeSelection.h"
#include "graphed/GTreeViewer.h"
#include "gui/grid/UColumnList.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/windows/UDesktop.h"
#include "midi/MMidiPartEvent.h"
#include "project/browser/PArrBrowseLink.h"
#include "project/browser/PArrExplorerWindowFactory.h"
#include "project/browser/tests/BrowserProject.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace {

class ExplorerTest : public BrowserProject {
protected:
    void SetUp() override {
        BrowserProject::SetUp();
        FDefaultPool::getGlobal()
            ->getSection(PArrInformer::sectionName, PArrInformer::sectionKey)
            ->setInt(PArrInformer::syncSelectionKey, 0);
    }
    PArrExplorer* open() {
        explorer = new PArrExplorer(root.get(), nullptr);
        explorer->show();
        // The project window stays in front: the browser follows only while it is not active.
        openWindow(URect(50, 50, 300, 200));
        pump();
        return explorer;
    }
    void TearDown() override {
        if (explorer) explorer->close();
        BrowserProject::TearDown();
    }
    // The editors announce a new selection of the project.
    int editorsSelected(std::initializer_list<MEvent*> events) {
        for (MEvent* event : events) event->setSelected(true);
        FMessage message("Selection Changed");
        message.addObjectAttribute(UDesktop::modelAttribute, root.get(), false);
        return explorer->handleMessage(&message);
    }
    std::vector<const MEvent*> folderSelection() const {
        std::vector<const MEvent*> events;
        for (GTreeEntry* entry : explorer->getFolderViewer()->getTreeSelection()->getEntries())
            events.push_back(PArrInformer::linkOf(entry)->getEvent());
        return events;
    }

    PArrExplorer* explorer { nullptr };
};

}  // namespace

TEST_F(ExplorerTest, TheWindowIsFoundByItsProjectAndTitledAfterIt) {
    open();
    EXPECT_EQ(UDesktop::get()->findWindow("PArrExplorer", root.get()), explorer);
    FSharedHolder<MRoot> other(new MRoot("Other"));
    EXPECT_EQ(UDesktop::get()->findWindow("PArrExplorer", other.get()), nullptr);
    EXPECT_STREQ(explorer->getTitle().getChars(), "Browse Project - Song");
}

TEST_F(ExplorerTest, WithoutSyncTheBrowserIgnoresTheEditorsSelection) {
    open();
    ASSERT_FALSE(explorer->isSyncing());
    EXPECT_EQ(editorsSelected({ kick }), 1);
    EXPECT_TRUE(folderSelection().empty());
    explorer->setSyncSelection(true);
    EXPECT_EQ(editorsSelected({ kick }), 1);
    EXPECT_EQ(folderSelection(), (std::vector<const MEvent*> { kick }));
}

TEST_F(ExplorerTest, OnlyTheDeepestSelectedEventsOfOneParentAreShown) {
    open();
    explorer->setSyncSelection(true);
    const int sent = explorer->getSelectionsSent();
    editorsSelected({ riff, kick, snare });
    EXPECT_EQ(folderSelection(), (std::vector<const MEvent*> { kick, snare }));
    ASSERT_NE(explorer->getTreeViewer()->getShownFolder(), nullptr);
    EXPECT_EQ(PArrInformer::linkOf(explorer->getTreeViewer()->getShownFolder())->getEvent(), drumTrack);
    EXPECT_EQ(explorer->getSelectionsSent(), sent) << "following the editors sends nothing back";
}

TEST_F(ExplorerTest, TheProjectWindowMakesTheBrowserByName) {
    FSharedHolder<CmObject> maker(FClassRegistry::newInstance("PArrExplorer"));
    ASSERT_TRUE(maker);
    FMessage message(PArrExplorer::openWindowMessage);
    message.addObjectAttribute(UDesktop::modelAttribute, root.get(), false);
    ASSERT_EQ(maker->handleMessage(&message), 1);
    explorer = dynamic_cast<PArrExplorer*>(message.getObjectAttribute(PArrExplorer::windowAttribute));
    ASSERT_NE(explorer, nullptr);
    EXPECT_EQ(explorer->getRoot(), root.get());
    EXPECT_EQ(UDesktop::get()->findWindow("PArrExplorer", root.get()), explorer);
}

TEST_F(ExplorerTest, TheFactoryFindsOrMakesOnlyItsProjectsBrowser) {
    FSharedHolder<PArrExplorerWindowFactory> factory(new PArrExplorerWindowFactory);
    FSharedHolder<MRoot> other(new MRoot("Other"));
    UWindow* made = factory->createWindow(root.get());
    ASSERT_NE(made, nullptr);
    explorer = dynamic_cast<PArrExplorer*>(made);
    EXPECT_FALSE(made->isVisible()) << "a layout shows it in its place";
    EXPECT_EQ(factory->createWindow(root.get()), made) << "never a second browser";
    EXPECT_TRUE(factory->handlesWindow(made));
    EXPECT_TRUE(factory->isInScope(made, root.get()));
    EXPECT_FALSE(factory->isInScope(made, other.get()));
    TestWindow* plain = openWindow(URect(0, 0, 100, 100));
    EXPECT_FALSE(factory->handlesWindow(plain));
}

TEST_F(ExplorerTest, ADoubleClickOnTheTempoTrackOpensOneMasterTrackEditorOwnedLikeTheBrowser) {
    open();
    PArrInformer* model = explorer->getInformer();
    GTreeEntry* tempo = model->getTree()->findEntry(model->getTempoTrackNode());
    ASSERT_NE(tempo, nullptr);
    EXPECT_TRUE(model->clickCell(tempo, URect(), 0, explorer->getTreeViewer(), 1));
    UWindow* editor = UDesktop::get()->findWindow(PArrInformer::masterTrackEditorClass, nullptr);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getOwnerWindow(), explorer);
    EXPECT_TRUE(model->clickCell(tempo, URect(), 0, explorer->getTreeViewer(), 1));
    CmArray editors;
    UDesktop::get()->collectWindows(PArrInformer::masterTrackEditorClass, &editors);
    EXPECT_EQ(editors.getCount(), 1);
    editor->close();
}

// The folder pane of the real browser on the headless screen: the part's Start cell shows
// text, and a press on it starts the edit of the start over that cell.
TEST_F(ExplorerTest, ThePartsStartCellShowsAndAPressThereEditsTheStart) {
    open();
    GTree* model = explorer->getInformer()->getTree();
    model->fillAll();
    explorer->getTreeViewer()->showFolder(model->findEntry(keys));
    pump();
    GFolderViewer* pane = explorer->getFolderViewer();
    ASSERT_EQ(pane->getRowCount(), 1);
    ASSERT_NE(pane->getColumns(), nullptr);
    constexpr int startColumn { 1 };
    int left = 0;
    int right = 0;
    ASSERT_TRUE(pane->getColumns()->getColumnRange(startColumn, left, right));
    int dark = 0;
    for (int y = 0; y < GFolderViewer::rowHeight; ++y)
        for (int x = left; x < right; ++x) {
            UPoint point(x, y);
            pane->localToWindow(point);
            const std::uint32_t rgb = clientPixelAt(explorer, point.x, point.y);
            if (((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF) < 3 * 0x80) ++dark;
        }
    EXPECT_GT(dark, 20) << "the start's text in the Start column";

    UPoint press((left + right) / 2, GFolderViewer::rowHeight / 2);
    pane->localToScreen(press);
    clickAt(press);
    ASSERT_TRUE(pane->isEditing());
    EXPECT_EQ(pane->getEditColumn(), startColumn);
    EXPECT_EQ(PArrInformer::linkOf(pane->getEditEntry())->getEvent(), riff);
    const URect& edit = pane->getEditControl()->getFrame();
    EXPECT_GE(edit.left, left);
    EXPECT_LE(edit.right, right);
    pane->endEdit();
}

// A program that opens a project with a stored browser has made no browser yet: its
// start-up alone must give the layout the browser's factory. The start-up hooks run once
// a process, so the check runs in a fresh one, which this suite's other tests never touched.
TEST(ExplorerStartUpDeathTest, TheStartUpHooksRegisterTheBrowsersLayoutFactory) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            UWindowManager* manager = UWindowManager::getInstance();
            FInitializer::runInitializers();
            // Ends without the leak check: the hooks' program-wide objects stay.
            std::_Exit(manager && manager->findFactoryByName(PArrExplorerWindowFactory::windowClass) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
