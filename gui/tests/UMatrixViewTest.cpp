#include "testsupport/gui/WindowFixture.h"

#include "collect/FDependencies.h"
#include "gui/controls/UTextEdit.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UColumn.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixClient.h"
#include "gui/grid/UMatrixDef.h"
#include "gui/grid/UMatrixView.h"
#include "gui/values/UStringValue.h"
#include "gui/views/UScrollClient.h"
#include "platform/win/Keys.h"

#include <string>

namespace {

// A data source that records what the grid asks of it.
class TestDef : public UMatrixDef {
public:
    ~TestDef() override {
        if (editValue) {
            editValue->setClient(nullptr, 0);
            editValue->release();
        }
    }

    bool drawCell(UDrawPort*, const URect&, int columnId, int row) override {
        drawn.emplace_back(columnId, row);
        return true;
    }
    bool cellClicked(UDrawPort*, const URect& cell, int columnId, int row, bool byKeyboard) override {
        clicks.push_back(std::to_string(columnId) + ":" + std::to_string(row) + (byKeyboard ? ":key" : ":click"));
        if (!byKeyboard || !openEditors) return false;
        if (!editValue) {
            editValue = new UStringValue("");
            editValue->setClient(this, 0);
        }
        editValue->setText("");
        getView()->setEditControl(new UTextEdit(cell, 0, editValue, nullptr));
        return true;
    }
    void update(CmObject* sender, FChangeMessage) override {
        if (sender == editValue) committed.push_back(editValue->getText().getChars());
    }
    bool rowSelected(int row) override {
        selectedCalls.push_back(row);
        return true;
    }
    bool canDrop(UDragPack*, int, int) override {
        ++dropAsked;
        return true;
    }
    bool keyDown(const UKeyCode&) override { return consumeKeys; }
    const char* getRowText(int row) override {
        return row < static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(row)].c_str() : nullptr;
    }
    void beginDraw() override { ++begins; }
    void nextRow() override { ++nexts; }
    void endDraw() override { ++ends; }
    void skipRows(int count) override { skipped += count; }

    std::vector<std::pair<int, int>> drawn;
    std::vector<std::string> clicks;
    std::vector<int> selectedCalls;
    std::vector<std::string> texts;
    std::vector<std::string> committed;
    UStringValue* editValue { nullptr };
    bool openEditors { false };
    bool consumeKeys { false };
    int dropAsked { 0 };
    int begins { 0 };
    int nexts { 0 };
    int ends { 0 };
    int skipped { 0 };
};

// A window that keeps the tags of the values that confirm or cancel it.
class AnswerWindow : public TestWindow {
public:
    using TestWindow::TestWindow;
    void update(CmObject* sender, FChangeMessage) override {
        if (sender && sender->isKindOf("UValue")) tags.push_back(static_cast<UValue*>(sender)->getTag());
    }
    std::vector<int> tags;
};

constexpr int rowHeight = 20;

class GridTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        window = new AnswerWindow(URect(100, 100, 700, 600), TestWindow::defaultStyle, "grid", &journal);
        window->show();
        pump();
    }

    // A grid at the window's origin with columns 100, 80 and 120 wide (ids 0, 1, 2).
    UMatrixView* makeGrid(std::uint32_t style, int rows, const URect& frame = URect(0, 0, 400, 300)) {
        def = new TestDef;
        auto* list = new UColumnList(0x1F);
        list->addColumn(100, "Name", -1, 0);
        list->addColumn(80, "Size", -1, 0);
        list->addColumn(120, "Kind", -1, 0);
        grid = new UMatrixView(frame, style, def, list);
        list->release();
        grid->setRowHeight(rowHeight);
        grid->setRowCount(rows);
        window->addSubview(grid);
        pump();
        return grid;
    }

    std::vector<int> selected() const {
        std::vector<int> rows;
        for (int row = 0; row < grid->getRowCount(); ++row) {
            if (grid->isRowSelected(row)) rows.push_back(row);
        }
        return rows;
    }

    void focusCells() {
        controller->focusView(grid->getCellArea());
        pump();
    }

    // A key with the modifiers held while it is handled; the arrows and page keys are extended keys.
    void key(int virtualKey, bool shift = false, bool control = false, char32_t character = 0) {
        if (shift) backend->pressKey(win::VK_SHIFT);
        if (control) backend->pressKey(win::VK_CONTROL);
        pump();
        const bool extended = virtualKey >= win::VK_PRIOR && virtualKey <= win::VK_DOWN;
        backend->pressKey(virtualKey, character, extended);
        backend->releaseKey(virtualKey, extended);
        pump();
        if (control) backend->releaseKey(win::VK_CONTROL);
        if (shift) backend->releaseKey(win::VK_SHIFT);
        pump();
    }

    // The screen point inside a cell of the unscrolled grid.
    static win::Point cellPoint(int x, int row) { return { 100 + x, 100 + row * rowHeight + rowHeight / 2 }; }

    void clickWith(win::Point point, bool shift, bool control) {
        if (shift) backend->pressKey(win::VK_SHIFT);
        if (control) backend->pressKey(win::VK_CONTROL);
        pump();
        backend->click(point);
        pump();
        if (control) backend->releaseKey(win::VK_CONTROL);
        if (shift) backend->releaseKey(win::VK_SHIFT);
        pump();
    }

    AnswerWindow* window { nullptr };
    UMatrixView* grid { nullptr };
    TestDef* def { nullptr };
};

TEST_F(GridTest, AViewWithoutAColumnListHasOneColumnAndTheCellAreaFillsTheView) {
    auto* view = new UMatrixView(URect(0, 0, 300, 300), 0, new UMatrixDef, nullptr);
    window->addSubview(view);
    ASSERT_EQ(view->getColumnCount(), 1);
    EXPECT_EQ(view->getColumnList()->getColumnAt(0)->getWidth(), 100);
    EXPECT_EQ(view->getColumnList()->getColumnAt(0)->getId(), 0);
    view->setRowHeight(20);
    view->setRowCount(3);
    EXPECT_EQ(view->getCellArea()->getFrame().getHeight(), 280) << "never shorter than the view less a row";
    view->setRowCount(100);
    EXPECT_EQ(view->getCellArea()->getFrame().getHeight(), 2000);
}

TEST_F(GridTest, KeepingASelectionWhenTheRowCountChanges) {
    struct Case {
        int from;
        int to;
        std::vector<int> before;
        std::vector<int> after;
    };
    const Case cases[] {
        { 0, 5, {}, { 0 } }, { 5, 3, { 4 }, { 2 } }, { 5, 3, { 1, 4 }, { 1 } },
        { 5, 3, {}, {} },    { 3, 6, { 1 }, { 1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        makeGrid(UMatrixView::keepSelection | UMatrixView::rowListMode, 0);
        grid->setRowCount(c.from);
        grid->deselectAll();
        for (int row : c.before) grid->selectRow(row);
        grid->setRowCount(c.to);
        EXPECT_EQ(selected(), c.after);
    }
}

TEST_F(GridTest, SelectionAnchorAndCurrentRow) {
    makeGrid(UMatrixView::singleSelection | UMatrixView::rowListMode, 10);
    grid->selectRow(1);
    grid->selectRow(2);
    grid->selectRow(3);
    EXPECT_EQ(selected(), std::vector<int> { 3 });
    makeGrid(UMatrixView::rowListMode, 10);
    grid->selectRow(4);
    grid->selectRow(7);
    EXPECT_EQ(grid->getCellArea()->getAnchorRow(), 4) << "the first row into an empty selection";
    EXPECT_EQ(grid->getCurrentRow(), 4);
    grid->deselectRow(4);
    EXPECT_EQ(grid->getCurrentRow(), -1);
    EXPECT_EQ(def->selectedCalls, (std::vector<int> { 4, 7 }));
    grid->setRowCount(40);
    grid->selectRow(35);
    grid->setRowCount(33);
    grid->setRowCount(40);
    EXPECT_FALSE(grid->isRowSelected(35)) << "a row that went does not come back selected";
    makeGrid(UMatrixView::sourceSelection, 4);
    EXPECT_EQ(selected(), (std::vector<int> { 0, 1, 2, 3 })) << "the base source answers every row as selected";
}

TEST_F(GridTest, ShiftAndControlClicksAndDraggingSelectRows) {
    makeGrid(UMatrixView::rowListMode, 30);
    clickWith(cellPoint(50, 2), false, false);
    EXPECT_EQ(selected(), std::vector<int> { 2 });
    clickWith(cellPoint(50, 5), true, false);
    EXPECT_EQ(selected(), (std::vector<int> { 2, 3, 4, 5 }));
    clickWith(cellPoint(150, 3), false, true);
    EXPECT_EQ(selected(), (std::vector<int> { 2, 4, 5 }));
    clickWith(cellPoint(150, 9), false, true);
    EXPECT_EQ(selected(), (std::vector<int> { 2, 4, 5, 9 }));
    EXPECT_EQ(def->clicks.size(), 1u) << "clicks with modifiers activate no cell";
    // A drag from row 6 down to row 8, then back to row 7.
    backend->moveMouse(cellPoint(50, 6));
    backend->pressButton(win::MouseButton::left);
    backend->moveMouse(cellPoint(60, 8), 20 * ms);
    backend->moveMouse(cellPoint(60, 7), 40 * ms);
    backend->releaseButton(win::MouseButton::left, 60 * ms);
    runFor(100 * ms);
    EXPECT_EQ(selected(), (std::vector<int> { 6, 7 }));
    EXPECT_FALSE(grid->isDragSelecting());
}

TEST_F(GridTest, RowListKeysMoveAndExtendTheSelection) {
    makeGrid(UMatrixView::rowListMode, 20);
    focusCells();
    key(win::VK_DOWN);
    EXPECT_EQ(selected(), std::vector<int> { 0 }) << "nothing selected: Down selects row 0";
    grid->deselectAll();
    grid->selectRow(2);
    grid->selectRow(3);
    grid->selectRow(4);
    key(win::VK_DOWN, true);
    EXPECT_EQ(selected(), (std::vector<int> { 2, 3, 4, 5 }));
    key(win::VK_UP, true);
    EXPECT_EQ(selected(), (std::vector<int> { 2, 3, 4 }));
    key(win::VK_DOWN);
    EXPECT_EQ(selected(), std::vector<int> { 5 });
    key(win::VK_END);
    EXPECT_EQ(selected(), std::vector<int> { 19 });
    key(win::VK_END);
    EXPECT_EQ(selected(), std::vector<int> { 19 }) << "the last row is selected already";
    EXPECT_EQ(grid->getCurrentRow(), -1);
    key(win::VK_HOME);
    EXPECT_EQ(selected(), std::vector<int> { 0 });
}

TEST_F(GridTest, PagingMovesByTheVisibleRows) {
    // Ten rows show: the view is 200 high without bars.
    makeGrid(UMatrixView::cellMode | UMatrixView::verticalBarFlag, 100, URect(0, 0, 400, 200));
    focusCells();
    grid->scrollCellIntoView(0, 20);
    pump();
    ASSERT_EQ(grid->getVerticalPosition(), 20 * rowHeight);
    grid->getCellArea()->setCurrentRow(20);
    key(win::VK_NEXT);
    EXPECT_EQ(grid->getCurrentRow(), 30);
    key(win::VK_END);
    key(win::VK_NEXT);
    EXPECT_EQ(grid->getCurrentRow(), 99) << "never past the last row";
    EXPECT_EQ(grid->getVerticalPosition(), 90 * rowHeight) << "the current row is in view";
}

TEST_F(GridTest, CellModeMovesAndWrapsBetweenRows) {
    makeGrid(UMatrixView::cellMode, 5);
    focusCells();
    struct Step {
        int key;
        int column;
        int row;
    };
    grid->getCellArea()->setCurrentColumn(2);
    grid->getCellArea()->setCurrentRow(3);
    const Step steps[] {
        { win::VK_RIGHT, 0, 4 }, { win::VK_RIGHT, 1, 4 }, { win::VK_END, 1, 4 },  { win::VK_RIGHT, 2, 4 },
        { win::VK_RIGHT, 2, 4 }, { win::VK_LEFT, 1, 4 },  { win::VK_LEFT, 0, 4 }, { win::VK_LEFT, 2, 3 },
        { win::VK_HOME, 2, 0 },  { win::VK_UP, 2, 0 },    { win::VK_DOWN, 2, 1 },
    };
    for (const Step& step : steps) {
        key(step.key);
        EXPECT_EQ(grid->getCurrentColumn(), step.column) << "key " << step.key;
        EXPECT_EQ(grid->getCurrentRow(), step.row) << "key " << step.key;
    }
    key(win::VK_RETURN);
    EXPECT_EQ(def->clicks, std::vector<std::string> { "2:1:key" });
}

TEST_F(GridTest, DialogKeysConfirmAndCancelAndADoubleClickConfirmsWithoutAClick) {
    makeGrid(UMatrixView::rowListMode | UMatrixView::dialogKeys, 10);
    focusCells();
    key(win::VK_RETURN);
    key(win::VK_ESCAPE);
    EXPECT_EQ(window->tags, (std::vector<int> { 1, -1 }));
    window->tags.clear();
    backend->click(cellPoint(50, 1));
    backend->click(cellPoint(50, 1), win::MouseButton::left, 50 * ms);
    runFor(200 * ms);
    EXPECT_EQ(window->tags, std::vector<int> { 1 });
    EXPECT_TRUE(def->clicks.empty());
}

TEST_F(GridTest, AKeyTheSourceTakesNeverReachesTheSelection) {
    makeGrid(UMatrixView::rowListMode, 10);
    focusCells();
    def->consumeKeys = true;
    key(win::VK_DOWN);
    EXPECT_TRUE(selected().empty());
}

TEST_F(GridTest, OnlyAGridThatAcceptsDropsAsksItsSource) {
    makeGrid(UMatrixView::rowListMode, 10);
    EXPECT_FALSE(grid->getCellArea()->dragEnter(UPoint(10, 10), nullptr));
    EXPECT_EQ(grid->getCellArea()->drop(UPoint(10, 10), nullptr), 0);
    EXPECT_EQ(def->dropAsked, 0);
    makeGrid(UMatrixView::rowListMode | UMatrixView::acceptsDrops, 10);
    EXPECT_TRUE(grid->getCellArea()->dragEnter(UPoint(10, 10), nullptr));
    EXPECT_TRUE(grid->getCellArea()->dragOver(UPoint(10, 10), nullptr));
    EXPECT_EQ(def->dropAsked, 1) << "asked once for the whole drag";
}

TEST_F(GridTest, TypedCharactersSelectTheNextRowStartingWithThem) {
    makeGrid(UMatrixView::rowListMode | UMatrixView::typeAhead, 3);
    def->texts = { "Apple", "Banana", "Berry" };
    focusCells();
    grid->selectRow(0);
    key('B', false, false, U'b');
    EXPECT_EQ(selected(), std::vector<int> { 1 });
    key('E', false, false, U'e');
    EXPECT_EQ(selected(), std::vector<int> { 2 });
    runFor(1100 * ms);
    key('B', false, false, U'b');
    EXPECT_EQ(selected(), std::vector<int> { 1 }) << "a new prefix after the pause wraps around";
}

TEST_F(GridTest, ARedrawWalksOnlyTheRowsItShows) {
    makeGrid(UMatrixView::rowListMode | UMatrixView::verticalBarFlag, 100000);
    grid->setVerticalPosition(50000 * rowHeight);
    pump();
    def->drawn.clear();
    def->begins = def->nexts = def->ends = def->skipped = 0;
    grid->invalidate();
    pump();
    EXPECT_EQ(def->begins, 1);
    EXPECT_EQ(def->ends, 1);
    EXPECT_GE(def->skipped, 49999);
    EXPECT_LE(def->skipped, 50000);
    EXPECT_LE(def->nexts, 300 / rowHeight + 2);
    EXPECT_EQ(def->drawn.size(), static_cast<std::size_t>(def->nexts) * 3);
    EXPECT_EQ(def->drawn.front(), std::make_pair(0, def->skipped));
}

TEST_F(GridTest, ARowRedrawnAloneLooksAsInAFullRepaint) {
    makeGrid(UMatrixView::rowListMode | UMatrixView::verticalLines | UMatrixView::horizontalLines, 10);
    grid->selectRow(3);
    pump();
    std::vector<std::uint32_t> alone;
    for (int y = 0; y < 10 * rowHeight; ++y)
        for (int x = 0; x < 400; x += 3) alone.push_back(pixelAt(window, x, y));
    grid->invalidate();
    pump();
    std::vector<std::uint32_t> full;
    for (int y = 0; y < 10 * rowHeight; ++y)
        for (int x = 0; x < 400; x += 3) full.push_back(pixelAt(window, x, y));
    EXPECT_EQ(alone, full);
    const UColor selection = UScheme::getCurrent()->getColor(UMatrixClient::selectionColorIndex);
    EXPECT_EQ(pixelAt(window, 50, 3 * rowHeight + 5) & 0xFFFFFF, selection.getRgb());
}

TEST_F(GridTest, ReturnOpensAnEditorTypingCommitsAndTabMovesToTheNextCell) {
    makeGrid(UMatrixView::cellMode, 5);
    def->openEditors = true;
    focusCells();
    key(win::VK_RETURN);
    ASSERT_TRUE(grid->getEditControl());
    EXPECT_TRUE(grid->getEditControl()->isKindOf("UTextDisplay"));
    for (char32_t c : std::u32string(U"hi")) key(static_cast<int>(std::toupper(static_cast<int>(c))), false, false, c);
    key(win::VK_TAB);
    EXPECT_EQ(def->committed, std::vector<std::string> { "hi" });
    EXPECT_EQ(def->clicks, (std::vector<std::string> { "0:0:key", "1:0:key" }));
    ASSERT_TRUE(grid->getEditControl()) << "the next cell's editor";
    key('X', false, false, U'x');
    key(win::VK_RETURN);
    EXPECT_EQ(def->committed, (std::vector<std::string> { "hi", "x" }));
    EXPECT_FALSE(grid->getEditControl()) << "closed once its change was told";
    EXPECT_EQ(controller->getFocusView(), grid->getCellArea());
}

}  // namespace
