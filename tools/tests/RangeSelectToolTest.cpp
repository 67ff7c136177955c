// The range tool in a time editor on the headless window system: clicks and
// drags with their modifiers, the edges' cursors, the content drag's cursor,
// the alternate selection, and the tool group that offers the tool.
#include "tools/PRangeSelectTool.h"

#include "collect/FSharedHolder.h"
#include "graphed/GToolGroup.h"
#include "gui/grid/UScale.h"
#include "gui/resources/UBitmap.h"
#include "gui/resources/UCursor.h"
#include "gui/resources/UCursorCache.h"
#include "gui/resources/UCursorShapes.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "platform/win/Keys.h"
#include "platform/win/Metrics.h"
#include "testsupport/timeedit/TimeEditorFixture.h"
#include "timeedit/MEventViewer.h"
#include "timeedit/PRangeSelection.h"
#include "tools/PRangeSelectManipulator.h"

extern const UResModule tarvexProgramResourcesForTools;

namespace {

// A time view of six 20-pixel rows whose selection is a range.
class RangeView : public SpanView {
public:
    explicit RangeView(const URect& frame) : SpanView(frame, 100.0) { }
    GSelection* createSelection() override { return new PRangeSelection(this, getVerticalScale()); }
};

class RangeSelectToolTest : public TimeEditorTest {
protected:
    static constexpr int rowHeight { 20 };

    void SetUp() override {
        TimeEditorTest::SetUp();
        ASSERT_TRUE(editor->setVisibleRange(seconds(0.0), seconds(10.0), true));
        rows->setCount(6);
        ranged = new RangeView(URect(0, 0, 100, 6 * rowHeight));
        ranged->setVerticalScale(rows.get());
        editor->installTimeView(ranged, URect(0, 300, viewportWidth + 4, 300 + 6 * rowHeight + 4), 0);
        settle();
        tool = new PRangeSelectTool;
        ranged->setTool(tool);
        tool->release();
        tool = static_cast<PRangeSelectTool*>(ranged->getTool());
    }

    PRangeSelection* range() { return static_cast<PRangeSelection*>(ranged->getSelection()); }
    UPoint onScreen(int x, int y) const {
        UPoint point(x, y);
        ranged->localToScreen(point);
        return point;
    }
    // Column x of a row's middle, in the view's pixels.
    static UPoint inRow(int x, int row) { return UPoint(x, row * rowHeight + rowHeight / 2); }

    void drag(const UPoint& from, const UPoint& to, std::initializer_list<int> keys = {}) {
        for (int key : keys) backend->pressKey(key);
        runFor(20 * ms);
        const UPoint a = onScreen(from.x, from.y);
        const UPoint b = onScreen(to.x, to.y);
        backend->moveMouse({ a.x, a.y });
        backend->pressButton(win::MouseButton::left, 10 * ms);
        if (a.x != b.x || a.y != b.y) {
            backend->moveMouse({ (a.x + b.x) / 2, (a.y + b.y) / 2 }, 40 * ms);
            backend->moveMouse({ b.x, b.y }, 80 * ms);
        }
        backend->releaseButton(win::MouseButton::left, 120 * ms);
        int delay = 130;
        for (int key : keys) backend->releaseKey(key, false, (delay += 5) * ms);
        runFor(400 * ms);
        settle();
    }
    void click(const UPoint& at, std::initializer_list<int> keys = {}) { drag(at, at, keys); }

    double startSeconds() { return range()->getStart().getValue(); }
    double endSeconds() { return range()->getEnd().getValue(); }
    std::vector<int> selectedRows() {
        std::vector<int> out;
        for (int row = 0; row < 6; ++row)
            if (range()->isRowSelected(row)) out.push_back(row);
        return out;
    }

    FSharedHolder<UScale> rows { new UScale };
    RangeView* ranged { nullptr };
    PRangeSelectTool* tool { nullptr };
};

// 1000 pixels show 10 s: one column is 0.01 s.
TEST_F(RangeSelectToolTest, AClickLeavesAPointOnTheClickedRowOnly) {
    click(inRow(250, 2));
    EXPECT_EQ(range()->getCount(), PRangeSelection::pointRange);
    EXPECT_NEAR(startSeconds(), 2.5, 1e-9);
    EXPECT_NEAR(endSeconds(), 2.5, 1e-9);
    EXPECT_EQ(selectedRows(), std::vector<int>({ 2 }));
    EXPECT_TRUE(range()->isShown());
}

TEST_F(RangeSelectToolTest, ADragSpansTimeAndRows) {
    drag(inRow(600, 3), inRow(200, 1));
    EXPECT_EQ(range()->getCount(), PRangeSelection::spanRange);
    EXPECT_NEAR(startSeconds(), 2.0, 1e-9);
    EXPECT_NEAR(endSeconds(), 6.0, 1e-9);
    EXPECT_EQ(selectedRows(), std::vector<int>({ 1, 2, 3 }));
}

TEST_F(RangeSelectToolTest, ControlShiftSpansEveryRow) {
    drag(inRow(200, 2), inRow(400, 3), { win::VK_CONTROL, win::VK_SHIFT });
    EXPECT_TRUE(range()->getFlags() & PRangeSelection::allRowsFlag);
    URect rect;
    ASSERT_TRUE(range()->getRect(rect));
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.bottom, ranged->getHeight()) << "the whole view height";
}

TEST_F(RangeSelectToolTest, ShiftClickMovesTheNearerEdge) {
    struct Case {
        int column;
        double start;
        double end;
        const char* what;
    };
    const Case cases[] {
        { 700, 2.0, 7.0, "right of the range: the end extends" },
        { 100, 1.0, 5.0, "left of the range: the start extends" },
        { 450, 2.0, 4.5, "inside nearer the end: the end moves" },
        { 250, 2.5, 5.0, "inside nearer the start: the start moves" },
    };
    for (const Case& test : cases) {
        range()->setRangeAndRows(seconds(2.0), seconds(5.0), 1, 1);
        // Inside the range the press must move past two pixels to change the time.
        drag(inRow(test.column, 1), inRow(test.column + 3, 1), { win::VK_SHIFT });
        EXPECT_NEAR(startSeconds(), test.start, 0.031) << test.what;
        EXPECT_NEAR(endSeconds(), test.end, 0.031) << test.what;
    }
}

TEST_F(RangeSelectToolTest, ShiftClickInsideWithoutMovingChangesOnlyTheRows) {
    range()->setRangeAndRows(seconds(2.0), seconds(5.0), 1, 1);
    click(inRow(300, 3), { win::VK_SHIFT });
    EXPECT_NEAR(startSeconds(), 2.0, 1e-9);
    EXPECT_NEAR(endSeconds(), 5.0, 1e-9);
    EXPECT_EQ(selectedRows(), std::vector<int>({ 1, 2, 3 }));
}

TEST_F(RangeSelectToolTest, ControlClickInsideTogglesARow) {
    range()->setRangeAndRows(seconds(2.0), seconds(5.0), 1, 2);
    click(inRow(300, 4), { win::VK_CONTROL });
    EXPECT_EQ(selectedRows(), std::vector<int>({ 1, 2, 4 })) << "rows need not be contiguous";
    EXPECT_NEAR(startSeconds(), 2.0, 1e-9);
    EXPECT_NEAR(endSeconds(), 5.0, 1e-9);
    click(inRow(300, 1), { win::VK_CONTROL });
    EXPECT_EQ(selectedRows(), std::vector<int>({ 2, 4 }));
}

TEST_F(RangeSelectToolTest, EdgesAndInsideChooseTheCursor) {
    range()->setRangeAndRows(seconds(2.0), seconds(5.0), 1, 2);
    tool->setFlag(PRangeSelectTool::dragContentFlag, true);
    URect rect;
    ASSERT_TRUE(range()->getRect(rect));
    struct Case {
        UPoint point;
        int cursor;
        const char* where;
    };
    const Case cases[] {
        { UPoint(rect.left + 1, rect.top + 10), PRangeSelectTool::timeEdgeCursorId, "left edge" },
        { UPoint(rect.right - 2, rect.top + 10), PRangeSelectTool::timeEdgeCursorId, "right edge" },
        { UPoint(rect.left + 50, rect.top + 1), PRangeSelectTool::rowEdgeCursorId, "top edge" },
        { UPoint(rect.left + 50, rect.top + 20), PRangeSelectTool::dragCursorId, "inside" },
        { UPoint(rect.right + 40, rect.top + 20), PRangeSelectTool::rangeCursorId, "outside" },
    };
    for (const Case& test : cases) {
        tool->hover(test.point, true);
        FSharedHolder<UCursor> shown(tool->getCursor(test.point));
        FSharedHolder<UCursor> expected(getCursorForId(test.cursor));
        EXPECT_EQ(shown.get(), expected.get()) << test.where;
    }
    tool->setFlag(PRangeSelectTool::dragContentFlag, false);
    tool->hover(UPoint(rect.left + 50, rect.top + 20), true);
    FSharedHolder<UCursor> plain(tool->getCursor(UPoint()));
    FSharedHolder<UCursor> rangeCursor(getCursorForId(PRangeSelectTool::rangeCursorId));
    EXPECT_EQ(plain.get(), rangeCursor.get()) << "without content dragging the inside is plain";
}

TEST_F(RangeSelectToolTest, EdgeCursorsAreTheSystemSizers) {
    EXPECT_EQ(UCursorShapes::systemCursorFor(PRangeSelectTool::timeEdgeCursorId), win::IDC_SIZEWE);
    EXPECT_EQ(UCursorShapes::systemCursorFor(PRangeSelectTool::rowEdgeCursorId), win::IDC_SIZENS);
}

TEST_F(RangeSelectToolTest, ALeftEdgeDragMovesOnlyThatEdge) {
    range()->setRangeAndRows(seconds(2.0), seconds(5.0), 1, 2);
    URect rect;
    ASSERT_TRUE(range()->getRect(rect));
    const UPoint edge(rect.left + 1, rect.top + 10);
    ranged->getTool()->hover(edge, true);
    ASSERT_TRUE(tool->getFlags() & PRangeSelectTool::timeEdgeFlag);
    drag(edge, UPoint(edge.x - 100, edge.y + 60));
    EXPECT_NEAR(startSeconds(), 1.0, 0.011);
    EXPECT_NEAR(endSeconds(), 5.0, 1e-9);
    EXPECT_EQ(selectedRows(), std::vector<int>({ 1, 2 })) << "an edge drag keeps the rows";
}

TEST_F(RangeSelectToolTest, TheFirstToggleOnlyStoresACopy) {
    range()->setRangeAndRows(seconds(2.0), seconds(5.0), 1, 2);
    ASSERT_TRUE(tool->toggleAlternateSelection());
    ASSERT_NE(tool->getAlternateSelection(), nullptr);
    EXPECT_NEAR(startSeconds(), 2.0, 1e-9) << "nothing changed";
    EXPECT_TRUE(tool->getFlags() & PRangeSelectTool::alternateActiveFlag);
    range()->setRangeAndRows(seconds(6.0), seconds(7.0), 4, 4);
    ASSERT_TRUE(tool->toggleAlternateSelection());
    EXPECT_NEAR(startSeconds(), 2.0, 1e-9) << "the second toggle swaps";
    EXPECT_EQ(selectedRows(), std::vector<int>({ 1, 2 }));
    EXPECT_NEAR(tool->getAlternateSelection()->getStart().getValue(), 6.0, 1e-9);
    EXPECT_FALSE(tool->getFlags() & PRangeSelectTool::alternateActiveFlag);
}

TEST_F(RangeSelectToolTest, AToolGroupShowsTheRangeToolsIcon) {
    const UResModule* saved = UResLoader::getDefault()->getModule();
    UResLoader::getDefault()->setModule(&tarvexProgramResourcesForTools);
    ASSERT_TRUE(PRangeSelectTool::startUp());
    {
        FSharedHolder<GToolGroup> group(new GToolGroup(0));
        group->addOptionTool(new PRangeSelectTool);
        ASSERT_EQ(group->countToolButtons(), 1);
        UBitmap* icon = group->getToolIcon(0);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getWidth(), 18) << "the icon's resource loads";
    }
    PRangeSelectTool::shutDown();
    UResLoader::getDefault()->setModule(saved);
}

TEST(RangeSelectToolInEventViewerTest, TheContentCanBeDraggedUnlessTheViewerRefusesRangeEdits) {
    for (const bool refusing : { false, true }) {
        FSharedHolder<MEventViewer> viewer(new MEventViewer(URect(0, 0, 100, 100), nullptr, nullptr));
        viewer->setViewFlag(MEventViewer::noRangeEditsFlag, refusing);
        FSharedHolder<PRangeSelectTool> tool(new PRangeSelectTool);
        viewer->setTool(tool.get());
        EXPECT_EQ((tool->getFlags() & PRangeSelectTool::dragContentFlag) != 0, !refusing) << refusing;
        viewer->setTool(nullptr);
    }
}

}  // namespace
