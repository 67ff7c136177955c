// The range selection's info panel in a window beside a time editor: its
// fields follow the selection, and edits of a field reach the selection,
// shifted back by the panel's offset.

#include "timeedit/PRangeSelectionView.h"

#include "collect/CmIterator.h"
#include "gui/application/UKeyCode.h"
#include "gui/controls/UValueBox.h"
#include "gui/grid/UScale.h"
#include "gui/values/UInverseIntValue.h"
#include "testsupport/timeedit/TimeEditorFixture.h"
#include "timeedit/PRangeSelection.h"
#include "transport/TDiffTimeValue.h"
#include "transport/TTimeValue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A time view of six rows whose selection is a range.
class RowsView : public SpanView {
public:
    explicit RowsView(const URect& frame) : SpanView(frame, 100.0) { }
    GSelection* createSelection() override { return new PRangeSelection(this, getVerticalScale()); }
};

class PRangeSelectionViewTest : public TimeEditorTest {
protected:
    void SetUp() override {
        TimeEditorTest::SetUp();
        rows->setCount(6);
        ranged = new RowsView(URect(0, 0, 100, 120));
        ranged->setVerticalScale(rows.get());
        editor->installTimeView(ranged, URect(0, 300, viewportWidth + 4, 424), 0);
        settle();
        panelWindow = openWindow(URect(20, 540, 440, 580));
    }
    void TearDown() override {
        hide();
        TimeEditorTest::TearDown();
    }

    PRangeSelection* range() { return static_cast<PRangeSelection*>(ranged->getSelection()); }
    PRangeSelectionView* show(double offset) {
        panel = static_cast<PRangeSelectionView*>(range()->createInfoView(URect(0, 0, 400, 36), offset));
        panelWindow->addSubview(panel);
        settle();
        return panel;
    }
    // A removed view is the remover's to release.
    void hide() {
        if (!panel) return;
        panelWindow->removeSubview(panel);
        panel->release();
        panel = nullptr;
    }
    UValueBox* rowBox(int index) {
        int seen = 0;
        auto walk = panel->createSubviewIterator();
        while (!walk->isDone()) {
            CmObject* subview = walk->next();
            if (subview->isKindOf("UValueBox") && seen++ == index) return static_cast<UValueBox*>(subview);
        }
        return nullptr;
    }
    std::vector<int> selectedRows() {
        std::vector<int> selected;
        for (int row = 0; row < 6; ++row)
            if (range()->isRowSelected(row)) selected.push_back(row);
        return selected;
    }
    // The texts the fields show for these seconds, typed back.
    static std::string textOf(double shownSeconds) { return TTimeValue(seconds(shownSeconds), false).getText(); }
    static std::string lengthText(double lengthSeconds) {
        return TDiffTimeValue(seconds(0.0), seconds(lengthSeconds)).getText();
    }

    FSharedHolder<UScale> rows { new UScale };
    RowsView* ranged { nullptr };
    TestWindow* panelWindow { nullptr };
    PRangeSelectionView* panel { nullptr };
};

TEST_F(PRangeSelectionViewTest, NoRangeShowsZeroTimesAndTheRowFieldsLowestNumber) {
    range()->setRange(seconds(10.0), seconds(14.0));
    show(0.0);
    ASSERT_EQ(panel->getStartValue()->getTime().getValue(), 10.0);
    range()->removeAll();
    EXPECT_EQ(panel->getStartValue()->getTime().getValue(), 0.0);
    EXPECT_EQ(panel->getEndValue()->getTime().getValue(), 0.0);
    TTime start;
    TTime end;
    panel->getLengthValue()->getTimes(start, end);
    EXPECT_EQ(start.getValue(), 0.0);
    EXPECT_EQ(end.getValue(), 0.0);
    EXPECT_EQ(panel->getFirstRowValue()->getValue(), 1) << "a row field holds 1..10000: 0 shows as 1";
    EXPECT_EQ(panel->getLastRowValue()->getValue(), 1);
}

TEST_F(PRangeSelectionViewTest, EditedTimesMoveTheRangeShiftedBackByTheOffset) {
    struct Case {
        const char* name;
        double offset;
        double start;
        double end;
        // What the start field shows before the edit.
        double shownStart;
        // The field edited (start, end or length) and the text typed into it.
        int field;
        std::string typed;
        double newStart;
        double newEnd;
    };
    const Case cases[] = {
        { "start 10-14 to 20 keeps the length", 0.0, 10.0, 14.0, 10.0, 0, textOf(20.0), 20.0, 24.0 },
        { "offset 3600 shows 3600 and 3610 sets 10", 3600.0, 0.0, 4.0, 3600.0, 0, textOf(3610.0), 10.0, 14.0 },
        { "an end before the start pulls it along", 0.0, 10.0, 14.0, 10.0, 1, textOf(8.0), 8.0, 8.0 },
        { "a length of 6 s from the start", 0.0, 10.0, 14.0, 10.0, 2, lengthText(6.0), 10.0, 16.0 },
    };
    for (const Case& c : cases) {
        range()->setRange(seconds(c.start), seconds(c.end));
        show(c.offset);
        EXPECT_EQ(panel->getStartValue()->getTime().getValue(), c.shownStart) << c.name;
        EXPECT_EQ(panel->getEndValue()->getTime().getValue(), c.shownStart + c.end - c.start) << c.name;
        switch (c.field) {
        case 0: panel->getStartValue()->parse(c.typed.c_str()); break;
        case 1: panel->getEndValue()->parse(c.typed.c_str()); break;
        default: panel->getLengthValue()->parse(c.typed.c_str()); break;
        }
        EXPECT_EQ(range()->getStart().getValue(), c.newStart) << c.name;
        EXPECT_EQ(range()->getEnd().getValue(), c.newEnd) << c.name;
        EXPECT_EQ(panel->getStartValue()->getTime().getValue(), c.newStart + c.offset) << c.name << ": shown again";
        EXPECT_TRUE(range()->isShown());
        hide();
    }
}

TEST_F(PRangeSelectionViewTest, TypingTheFirstRowSwitchesAllRowsOff) {
    struct Case {
        const char* name;
        int storedFirst;
        int storedLast;
        std::vector<int> rowsAfter;
    };
    const Case cases[] = {
        { "rows 2 to the set's last", 0, 4, { 2, 3, 4 } },
        { "row 2 alone when the set ends before it", 0, 0, { 2 } },
    };
    for (const Case& c : cases) {
        range()->setRange(seconds(10.0), seconds(14.0));
        range()->setRows(c.storedFirst, c.storedLast);
        range()->setFlag(PRangeSelection::allRowsFlag, true);
        show(0.0);
        EXPECT_EQ(panel->getLastRowValue()->getValue(), 6) << c.name << ": all rows show the last row";
        panel->getFirstRowValue()->fromString("3");
        EXPECT_FALSE(range()->getFlags() & PRangeSelection::allRowsFlag) << c.name;
        EXPECT_EQ(selectedRows(), c.rowsAfter) << c.name;
        hide();
    }
}

TEST_F(PRangeSelectionViewTest, TheUpArrowMovesARowFieldToTheRowAbove) {
    range()->setRange(seconds(10.0), seconds(14.0));
    range()->setRows(3, 5);
    show(0.0);
    UValueBox* first = rowBox(0);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(panel->getFirstRowValue()->getValue(), 4);
    first->keyDown(UKeyCode(0, UKeyCode::codeUp, 0));
    EXPECT_EQ(panel->getFirstRowValue()->getValue(), 3);
    EXPECT_EQ(selectedRows(), (std::vector<int> { 2, 3, 4, 5 }));
    first->keyDown(UKeyCode(0, UKeyCode::codeDown, 0));
    EXPECT_EQ(selectedRows(), (std::vector<int> { 3, 4, 5 })) << "down goes to the row below";
}

}  // namespace
