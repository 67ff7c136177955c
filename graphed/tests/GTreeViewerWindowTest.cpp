// The tree viewer in its scrolling pane, in a window on the headless window system.

#include "graphed/tests/TreeModel.h"

#include "collect/FDependencies.h"
#include "collect/FSharedHolder.h"
#include "graphed/GExplorerView.h"
#include "graphed/GTreeView.h"
#include "graphed/GTreeViewer.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

namespace {

class GTreeViewerWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        tree.reset(new GTree("Root", nullptr, 0));
        informer.reset(new NodeInformer(tree.get()));
        folder = tree->addFolder(tree->getRoot(), "Folder");
        wide = tree->addFolder(folder, "A Track Whose Name Runs Well Past The Right Edge Of The Tree Pane");
        window = openWindow(URect(100, 100, 520, 400));
        explorer = new GExplorerView(URect(0, 0, 400, 280), informer.get(), "Structure", 150);
        window->addSubview(explorer);
        pump();
    }
    void TearDown() override {
        if (window) window->close();
        pump();
        WindowTest::TearDown();
    }

    FSharedHolder<GTree> tree;
    FSharedHolder<NodeInformer> informer;
    TestWindow* window { nullptr };
    GExplorerView* explorer { nullptr };
    GTreeEntry* folder { nullptr };
    GTreeEntry* wide { nullptr };
};

// A row wider than the pane is revealed from its start: the pane keeps its left edge, where
// the entries above begin, in sight.
TEST_F(GTreeViewerWindowTest, RevealingARowWiderThanThePaneKeepsItsLeftEdgeInSight) {
    GTreeViewer* viewer = explorer->getTreeView()->getTreeViewer();
    ASSERT_NE(viewer, nullptr);
    tree->setExpanded(folder, true);
    FDependencies::getGlobal()->flushDeferred(nullptr);
    pump();
    ASSERT_TRUE(viewer->selectAndReveal(viewer->rowOf(wide)));
    pump();
    URect visible;
    ASSERT_TRUE(viewer->getVisibleClientRect(visible));
    EXPECT_EQ(visible.left, 0) << "the pane shows its content from x " << visible.left;
    URect row;
    GTreeRow revealed = viewer->rowOf(wide);
    ASSERT_TRUE(viewer->getRowRect(revealed, row));
    EXPECT_GE(row.left, visible.left);
    EXPECT_LT(row.left, visible.right) << "the row's start is shown";
    EXPECT_GT(row.right, visible.right) << "the row is wider than the pane";
}

}  // namespace
