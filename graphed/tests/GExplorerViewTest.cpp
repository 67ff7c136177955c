#include "graphed/tests/TreeModel.h"

#include "collect/FDependencies.h"
#include "collect/FSharedHolder.h"
#include "graphed/GExplorerView.h"
#include "graphed/GFolderTitleView.h"
#include "graphed/GFolderView.h"
#include "graphed/GFolderViewer.h"
#include "graphed/GTreeView.h"
#include "graphed/GTreeViewer.h"
#include "gui/controls/UTextButton.h"
#include "gui/grid/UColumn.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UColumnView.h"
#include "gui/values/UValue.h"
#include "gui/views/USeparatorView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class GExplorerViewTest : public testing::Test {
protected:
    void SetUp() override {
        tree.reset(new GTree("Root", nullptr, 0));
        informer.reset(new NodeInformer(tree.get()));
        folder = tree->addFolder(tree->getRoot(), "Folder");
        inner = tree->addFolder(folder, "Inner");
    }
    GExplorerView* make(const char* columnTitle, int divider) {
        explorer.reset(new GExplorerView(URect(0, 0, 400, 300), informer.get(), columnTitle, divider));
        return explorer.get();
    }
    void show(GTreeEntry* entry) {
        explorer->getTreeView()->getTreeViewer()->showFolder(entry);
        FDependencies::getGlobal()->flushDeferred(nullptr);
    }
    std::string shown() const { return explorer->getTitleView()->getShownText().getChars(); }

    FSharedHolder<GTree> tree;
    FSharedHolder<NodeInformer> informer;
    FSharedHolder<GExplorerView> explorer;
    GTreeEntry* folder { nullptr };
    GTreeEntry* inner { nullptr };
};

TEST_F(GExplorerViewTest, TheDividerSplitsTheWidthAndNoPositionHalvesIt) {
    struct Case {
        int divider;
        int treeRight;
    };
    for (const Case& c : { Case { 0, 200 }, Case { -5, 200 }, Case { 210, 210 } }) {
        GExplorerView* view = make(nullptr, c.divider);
        const URect treeFrame = view->getTreeView()->getFrame();
        const UView* right = view->getTitleView()->getSuperview();
        EXPECT_EQ(treeFrame.left, 0) << c.divider;
        EXPECT_LE(std::abs(treeFrame.right - c.treeRight), USeparatorView::minimumGap) << c.divider;
        EXPECT_LE(std::abs(right->getFrame().left - c.treeRight), USeparatorView::minimumGap) << c.divider;
        EXPECT_EQ(view->getTitleView()->getFrame().getWidth(), right->getFrame().getWidth()) << c.divider;
        EXPECT_LE(std::abs(right->getFrame().getWidth() - (400 - c.treeRight)), USeparatorView::minimumGap)
            << c.divider;
        EXPECT_EQ(view->getFolderView()->getFrame().top, GFolderTitleView::stripHeight) << c.divider;
        EXPECT_EQ(view->getFolderView()->getAutosizeFlags(), UView::AutosizeMask);
        EXPECT_EQ(view->getTitleView()->getAutosizeFlags(),
                  UView::AutosizeKeepLeft | UView::AutosizeKeepTop | UView::AutosizeFollowRight);
        EXPECT_EQ(view->getDivider()->getSuperview(), view) << "the divider comes last, on top";
        EXPECT_EQ(view->getDivider()->getFirstView(0), view->getTreeView());
        EXPECT_EQ(view->getDivider()->getSecondView(0), right);
    }
}

TEST_F(GExplorerViewTest, OnlyAColumnTitleGivesBothSidesAHeader) {
    GExplorerView* plain = make(nullptr, 0);
    EXPECT_EQ(plain->getTreeView()->getHeaderStrip(), nullptr);
    EXPECT_EQ(plain->getFolderView()->getHeaderStrip(), nullptr);

    GExplorerView* titled = make("Name", 0);
    const UColumnView* treeHeader = titled->getTreeView()->getHeaderStrip();
    ASSERT_NE(treeHeader, nullptr);
    ASSERT_NE(titled->getFolderView()->getHeaderStrip(), nullptr);
    const UColumnList* columns = treeHeader->getColumnList();
    ASSERT_NE(columns, nullptr);
    ASSERT_EQ(columns->getColumnCount(), 1);
    EXPECT_EQ(columns->getTotalWidth(), GExplorerView::columnWidth);
    EXPECT_EQ(columns, titled->getTreeView()->getTreeViewer()->getColumns()) << "the strip shows the viewer's list";
}

TEST_F(GExplorerViewTest, TheTitleFollowsTheShownFolderAndUpStopsAtTheRoot) {
    make(nullptr, 0);
    EXPECT_EQ(shown(), "Viewing: ") << "nothing shown yet";
    show(inner);
    EXPECT_EQ(shown(), "Viewing: Root/Folder/Inner");
    UValue* up = explorer->getTitleView()->getUpButton()->getValueObject();
    up->userSetValue(1);
    FDependencies::getGlobal()->flushDeferred(nullptr);
    EXPECT_EQ(explorer->getFolderView()->getFolderViewer()->getShownFolder(), folder);
    EXPECT_EQ(shown(), "Viewing: Root/Folder");
    show(tree->getRoot());
    up->userSetValue(0);
    FDependencies::getGlobal()->flushDeferred(nullptr);
    EXPECT_EQ(explorer->getFolderView()->getFolderViewer()->getShownFolder(), tree->getRoot())
        << "Up at the root leaves the shown folder";
    EXPECT_EQ(shown(), "Viewing: Root");
}

}  // namespace
