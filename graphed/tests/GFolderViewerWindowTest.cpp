// The folder viewer in a window on the headless window system: every column of
// every row is drawn through the informer in its own slice, and a press picks the
// row and hands the cell under the mouse to the informer.

#include "graphed/tests/TreeModel.h"

#include "collect/FDependencies.h"
#include "collect/FSharedHolder.h"
#include "graphed/GFolderViewer.h"
#include "graphed/GTreeSelection.h"
#include "graphed/GTreeStyle.h"
#include "graphed/GTreeViewer.h"
#include "gui/application/UKeyCode.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UFont.h"
#include "gui/grid/UColumnList.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct CellCall {
    GTreeEntry* entry { nullptr };
    int column { 0 };
    URect rect {};
    int how { 0 };
    std::uint32_t textRgb { 0 };  // the colour of the style's text font while the cell is drawn
};

// Columns Name (100), Size (50) and Kind (50); the Size and Kind cells are painted
// red, and the title cells too when ownTitles is set.
class PaintingInformer : public NodeInformer {
public:
    static constexpr std::uint32_t red { 0xFF0000 };

    using NodeInformer::NodeInformer;
    bool getColumns(GTreeEntry*, UColumnList& list, bool) override {
        list.addColumn(100, "Name", 10, 0);
        list.addColumn(50, "Size", 10, 0);
        list.addColumn(50, "Kind", 10, 0);
        return true;
    }
    bool drawCell(GTreeEntry* entry, UDrawPort& port, const URect& rect, int column) override {
        drawn.push_back({ entry, column, rect, 0, getStyle().textStyleFont().getColor().getRgb() });
        if (column == 0 && !ownTitles) return false;
        port.setBrush(UBrush(UColor::fromRgb(red)));
        port.fillRect(rect);
        return true;
    }
    bool clickCell(GTreeEntry* entry, const URect& rect, int column, GTreeViewerBase*, int how) override {
        offers.push_back({ entry, column, rect, how });
        return column != 0;
    }

    std::vector<CellCall> drawn;
    std::vector<CellCall> offers;
    bool ownTitles { false };
};

class GFolderViewerWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        tree.reset(new GTree("Root", nullptr, 0));
        informer.reset(new PaintingInformer(tree.get()));
        folder = tree->addFolder(tree->getRoot(), "Folder");
        for (const char* name : { "one", "two", "three" })
            rows.push_back(tree->addEntry(folder, informer->object(name), nullptr));
        treeViewer.reset(new GTreeViewer(URect(200, 200), informer.get(), GTreeViewer::rootHiddenOption));
        window = openWindow(URect(100, 100, 420, 320));
        viewer = new GFolderViewer(URect(0, 0, 300, 200), treeViewer.get());
        window->addSubview(viewer);
        treeViewer->showFolder(folder);
        FDependencies::getGlobal()->flushDeferred(nullptr);
        informer->drawn.clear();
        viewer->invalidate();
        pump();
    }
    void TearDown() override {
        if (window) window->close();
        pump();
        treeViewer.reset();
        WindowTest::TearDown();
    }
    UPoint onScreen(int x, int y) const {
        UPoint point(x, y);
        viewer->localToScreen(point);
        return point;
    }
    std::uint32_t pixel(int x, int y) const {
        UPoint point(x, y);
        viewer->localToWindow(point);
        return clientPixelAt(window, point.x, point.y) & 0xFFFFFF;
    }
    static URect band(int row, int left, int right) {
        return URect(left, row * GTreeViewerBase::rowHeight, right, (row + 1) * GTreeViewerBase::rowHeight);
    }
    bool drawnAt(GTreeEntry* entry, int column, const URect& rect) const {
        for (const CellCall& call : informer->drawn)
            if (call.entry == entry && call.column == column && call.rect == rect) return true;
        return false;
    }

    FSharedHolder<GTree> tree;
    FSharedHolder<PaintingInformer> informer;
    FSharedHolder<GTreeViewer> treeViewer;
    TestWindow* window { nullptr };
    GFolderViewer* viewer { nullptr };
    GTreeEntry* folder { nullptr };
    std::vector<GTreeEntry*> rows;
};

TEST_F(GFolderViewerWindowTest, EveryColumnOfEveryRowIsDrawnThroughTheInformerInItsOwnSlice) {
    for (int row = 0; row < 3; ++row) {
        const int middle = row * GTreeViewerBase::rowHeight + GTreeViewerBase::rowHeight / 2;
        EXPECT_TRUE(drawnAt(rows[row], 1, band(row, 100, 150))) << row;
        EXPECT_TRUE(drawnAt(rows[row], 2, band(row, 150, 200))) << row;
        // The title cell of an object's entry is offered after the icon (none here) and 5 pixels.
        EXPECT_TRUE(drawnAt(rows[row], 0, band(row, GFolderViewer::titleInset + 5, 100))) << row;
        EXPECT_EQ(pixel(125, middle), PaintingInformer::red) << "the Size cell on screen, row " << row;
        EXPECT_EQ(pixel(175, middle), PaintingInformer::red) << "the Kind cell on screen, row " << row;
    }
    EXPECT_NE(pixel(125, 3 * GTreeViewerBase::rowHeight + 9), PaintingInformer::red) << "no fourth row";
    EXPECT_NE(pixel(230, 9), PaintingInformer::red) << "nothing right of the last column";

    // A title the informer draws itself keeps the informer's drawing.
    informer->ownTitles = true;
    viewer->invalidate();
    pump();
    EXPECT_EQ(pixel(50, 9), PaintingInformer::red);
}

TEST_F(GFolderViewerWindowTest, APressSelectsTheRowAndHandsTheCellUnderItToTheInformer) {
    clickAt(onScreen(125, GTreeViewerBase::rowHeight + 9));
    EXPECT_EQ(viewer->getTreeSelection()->getEntries(), (std::vector<GTreeEntry*> { rows[1] }));
    EXPECT_EQ(viewer->getFocus(), rows[1]);
    ASSERT_EQ(informer->offers.size(), 1u);
    EXPECT_EQ(informer->offers[0].entry, rows[1]);
    EXPECT_EQ(informer->offers[0].column, 1);
    EXPECT_EQ(informer->offers[0].rect, band(1, 100, 150)) << "the cell, not the title";
    EXPECT_EQ(informer->offers[0].how, 0) << "a single press";

    // Return offers the focus cell again, from the keyboard and in the same place.
    viewer->keyDown(UKeyCode(0, UKeyCode::codeReturn, 0));
    ASSERT_EQ(informer->offers.size(), 2u);
    EXPECT_EQ(informer->offers[1].column, 1);
    EXPECT_EQ(informer->offers[1].rect, band(1, 100, 150));
    EXPECT_EQ(informer->offers[1].how, 2);

    // A press on a title the informer does not take renames the entry in place.
    clickAt(onScreen(40, 2 * GTreeViewerBase::rowHeight + 9));
    EXPECT_EQ(viewer->getTreeSelection()->getEntries(), (std::vector<GTreeEntry*> { rows[2] }));
    EXPECT_EQ(informer->offers.back().column, 0);
    EXPECT_TRUE(viewer->isEditing());
    EXPECT_EQ(viewer->getEditEntry(), rows[2]);
}

TEST_F(GFolderViewerWindowTest, TheCellsOfASelectedRowDrawInTheSelectedTextColour) {
    clickAt(onScreen(125, GTreeViewerBase::rowHeight + 9));
    ASSERT_EQ(viewer->getTreeSelection()->getEntries(), (std::vector<GTreeEntry*> { rows[1] }));
    informer->drawn.clear();
    viewer->invalidate();
    pump();
    const GTreeStyle& style = informer->getStyle();
    ASSERT_NE(style.selectedTextColor.getRgb(), style.textStyleFont().getColor().getRgb());
    int cells = 0;
    for (const CellCall& call : informer->drawn) {
        if (call.column == 0) continue;
        ++cells;
        const bool selected = call.entry == rows[1];
        EXPECT_EQ(call.textRgb, selected ? style.selectedTextColor.getRgb() : style.textStyleFont().getColor().getRgb())
            << (selected ? "the selected row" : "another row") << ", column " << call.column;
    }
    EXPECT_EQ(cells, 6);
}

}  // namespace

TEST_F(GFolderViewerWindowTest, AHeaderClickSortsTheShownFolderAndASecondClickReversesIt) {
    folder->setFlag(GTreeEntry::sortedFlag, true);
    auto order = [&] {
        std::vector<std::string> names;
        for (GTreeEntry* entry = folder->getFirstChild(); entry; entry = entry->getNextSibling())
            names.push_back(NodeInformer::nameOf(entry->getObject()));
        return names;
    };
    ASSERT_EQ(order(), (std::vector<std::string> { "one", "two", "three" }));
    UColumnList* columns = viewer->getColumns();
    ASSERT_NE(columns, nullptr);
    columns->setSortColumn(0);
    columns->announceChange(UColumnList::sortColumnChanged);
    EXPECT_EQ(order(), (std::vector<std::string> { "one", "three", "two" })) << "by the informer's order";
    EXPECT_EQ(folder->getSortState(), 1);
    columns->announceChange(UColumnList::sortColumnChanged | UColumnList::sortDirectionToggled);
    EXPECT_EQ(order(), (std::vector<std::string> { "two", "three", "one" }));
    EXPECT_EQ(folder->getSortState(), -1);
    EXPECT_EQ(tree->getRoot()->getSortState(), 0) << "the folder alone is sorted";
}
