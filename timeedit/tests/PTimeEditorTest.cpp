// The time editor window on the headless window system: the visible range,
// zoom steps, following the song position, the cursor line, the action
// answers and the stored window state and defaults.
#include "collect/FDependencies.h"
#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "graphed/GAction.h"
#include "graphed/GSelectTool.h"
#include "graphed/GToolGroup.h"
#include "gui/values/UScrollValue.h"
#include "gui/views/UScrollView.h"
#include "storage/FDefaults.h"
#include "testsupport/timeedit/TimeEditorFixture.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTimeScaleSnapValue.h"
#include "timeedit/PTimeScaleValue.h"
#include "transport/TTimeValue.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {

class PTimeEditorTest : public TimeEditorTest {
protected:
    void show(double from, double to) {
        ASSERT_TRUE(editor->setVisibleRange(seconds(from), seconds(to), true));
        settle();
    }
    void follow(double time) {
        editor->followPosition(seconds(time));
        settle();
    }
    int action(std::int32_t id, const char* category, const char* name) {
        FSharedHolder<GAction> probe(new GAction(category, name));
        FMessage message(id);
        message.addObjectAttribute(GAction::actionAttribute, probe.get(), false);
        return editor->handleMessage(&message);
    }
    // The window pixels of the view's client rows 0 to 9, from column 0 to 99.
    std::vector<std::uint32_t> viewPixels() {
        UPoint origin(0, 0);
        view->localToWindow(origin);
        std::vector<std::uint32_t> result;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 100; ++x) result.push_back(clientPixelAt(editor, origin.x + x, origin.y + y));
        return result;
    }
    // The columns of the first 100 whose pixels differ between the two.
    static std::set<int> changedColumns(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
        std::set<int> columns;
        for (std::size_t index = 0; index < a.size(); ++index)
            if (a[index] != b[index]) columns.insert(static_cast<int>(index % 100));
        return columns;
    }
};

TEST_F(PTimeEditorTest, TheContentPaneIsAThousandPixelsWide) {
    UScrollView* pane = editor->getContentPane();
    ASSERT_NE(pane, nullptr);
    URect viewport;
    pane->getViewportRect(viewport);
    EXPECT_EQ(viewport.getWidth(), viewportWidth);
    EXPECT_EQ(editor->getTimeScale()->getRangeEnd().getValue(), 100.0);
    EXPECT_EQ(view->getTimeScale(), editor->getTimeScale());
}

TEST_F(PTimeEditorTest, ARangeSetsZoomAndScrollColumn) {
    show(10.0, 20.0);
    EXPECT_NEAR(editor->getTimeScale()->getZoom(), 0.01, 1e-12);
    EXPECT_EQ(scrollColumn(), 1000);
    EXPECT_NEAR(visibleStart(), 10.0, 1e-9);
    EXPECT_NEAR(visibleEnd(), 20.0, 1e-9);
    EXPECT_NEAR(editor->getStartValue()->getTime().getValue(), 10.0, 1e-9);
    EXPECT_EQ(view->getWidth(), 10000) << "the view fits its 100 s";
    EXPECT_EQ(editor->getStateFlags() & PTimeEditor::zoomingFlag, 0u);
}

TEST_F(PTimeEditorTest, AnEmptyOrReversedRangeChangesNothing) {
    show(10.0, 20.0);
    const std::uint32_t flags = editor->getStateFlags();
    for (const auto& [from, to] : { std::pair { 15.0, 15.0 }, std::pair { 20.0, 10.0 },
                                    std::pair { 0.0, std::numeric_limits<double>::quiet_NaN() } }) {
        EXPECT_FALSE(editor->setVisibleRange(seconds(from), seconds(to), true)) << from << ".." << to;
        EXPECT_NEAR(editor->getTimeScale()->getZoom(), 0.01, 1e-12);
        EXPECT_EQ(scrollColumn(), 1000);
        EXPECT_EQ(editor->getStateFlags(), flags);
    }
}

TEST_F(PTimeEditorTest, ZoomStepsReturnAroundTheCursorOrTheRangeMiddle) {
    show(10.0, 20.0);
    editor->setAutoScroll(false);
    follow(14.0);
    editor->zoomStep(true);
    settle();
    EXPECT_NEAR(editor->getTimeScale()->getZoom(), 0.01 / 1.2, 1e-8);
    EXPECT_NEAR((visibleStart() + visibleEnd()) / 2.0, 14.0, 0.01);
    editor->zoomStep(false);
    settle();
    EXPECT_NEAR(editor->getTimeScale()->getZoom(), 0.01, 1e-8);
    EXPECT_NEAR((visibleStart() + visibleEnd()) / 2.0, 14.0, 0.01);
    const double middle = (visibleStart() + visibleEnd()) / 2.0;
    follow(50.0);
    editor->zoomStep(true);
    settle();
    EXPECT_NEAR((visibleStart() + visibleEnd()) / 2.0, middle, 0.01) << "the cursor lies outside: the middle";
}

TEST_F(PTimeEditorTest, ThePageTurnsWhenTheCursorPassesTheMargin) {
    show(0.0, 10.0);
    follow(9.01);
    EXPECT_EQ(scrollColumn(), 0) << "column 901 is R - 99";
    follow(9.02);
    EXPECT_EQ(scrollColumn(), 902 - 99);
    EXPECT_EQ(editor->getCursorColumn(), 902);
    EXPECT_EQ(view->getCursorPosition(), 902);
    follow(2.0);
    EXPECT_EQ(scrollColumn(), 0) << "a jump back stands 99 columns from the right edge, not below 0";
    follow(30.0);
    EXPECT_EQ(scrollColumn(), 3000 - 99) << "forward: 99 columns from the left edge";
}

TEST_F(PTimeEditorTest, AStationaryCursorStaysInTheMiddle) {
    show(0.0, 10.0);
    PTimeEditor::setStationaryCursors(true);
    for (double time : { 3.0, 30.0, 31.5 }) {
        follow(time);
        EXPECT_EQ(scrollColumn(), std::max(0, static_cast<int>(std::lround(time * 100.0)) - 500)) << time;
    }
}

TEST_F(PTimeEditorTest, AUserScrollPausesAutoscrollUntilTheSuspensionEnds) {
    show(0.0, 10.0);
    editor->setAutoScrollSuspended(true);
    FMessage willScroll(PTimeEditor::willScrollMessage);
    editor->handleMessage(&willScroll);
    EXPECT_EQ(editor->getAutoScrollValue()->getValue(), 0);
    follow(20.0);
    EXPECT_EQ(scrollColumn(), 0);
    EXPECT_EQ(view->getCursorPosition(), 2000) << "the cursor moves without scrolling";
    editor->setAutoScrollSuspended(false);
    EXPECT_EQ(editor->getAutoScrollValue()->getValue(), 1);
    EXPECT_EQ(editor->getStateFlags() & PTimeEditor::autoScrollPausedFlag, 0u);
}

TEST_F(PTimeEditorTest, WhileTrackingLocatesMoveOnlyTheCursorColumn) {
    show(0.0, 10.0);
    follow(1.0);
    editor->setTracking(true);
    follow(2.0);
    EXPECT_EQ(editor->getCursorColumn(), 200);
    EXPECT_EQ(view->getCursorPosition(), 100);
    editor->setTracking(false);
    const int before = view->getCursorPosition();
    follow(2.0);
    EXPECT_EQ(view->getCursorPosition(), before) << "the same column costs nothing";
}

TEST_F(PTimeEditorTest, TheCursorLineInvertsItsColumnsAndDrawnTwiceRestoresThem) {
    show(0.0, 10.0);
    view->setCursorVisible(true);
    const std::vector<std::uint32_t> original = viewPixels();
    URect visible;
    ASSERT_TRUE(view->getVisibleClientRect(visible));
    const struct {
        int width;
        std::set<int> columns;
    } cases[] { { 1, { 50 } }, { 2, { 49, 50 } }, { 3, { 49, 50, 51 } }, { 4, { 48, 49, 50, 51 } } };
    for (const auto& c : cases) {
        PTimeView::setCursorWidth(c.width);
        view->drawCursor(visible, 50);
        EXPECT_EQ(changedColumns(original, viewPixels()), c.columns) << "width " << c.width;
        view->drawCursor(visible, 50);
        EXPECT_EQ(viewPixels(), original) << "width " << c.width;
    }
}

TEST_F(PTimeEditorTest, ActionQueriesAnswerWithoutActing) {
    const struct {
        const char* category;
        const char* name;
        int query;
    } cases[] { { "Tool", "Tool 1", -1 },   { "Edit", "Zoom In", 1 },    { "Edit", "Zoom Out", 1 },
                { "Edit", "Zoom Full", 1 }, { "Edit", "Autoscroll", 1 }, { "Edit", "Snap On/Off", 1 } };
    show(10.0, 20.0);
    for (const auto& c : cases) EXPECT_EQ(action(GAction::canPerformMessage, c.category, c.name), c.query) << c.name;
    EXPECT_NEAR(editor->getTimeScale()->getZoom(), 0.01, 1e-12);
    EXPECT_EQ(action(GAction::submitMessage, "Tool", "Next Tool"), -1) << "no tool group";
    EXPECT_EQ(action(GAction::submitMessage, "Edit", "Snap On/Off"), 1);
    EXPECT_TRUE(editor->isSnapOn());
    EXPECT_EQ(action(GAction::submitMessage, "Edit", "Zoom Full"), 1);
    settle();
    EXPECT_NEAR(visibleStart(), 0.0, 1e-9);
    EXPECT_NEAR(visibleEnd(), 100.0, 1e-9);
    FMessage snapRange(PTimeEditor::getSnapRangeMessage);
    snapRange.addObjectAttribute(PTimeEditor::resultAttribute, new TTime, true);
    EXPECT_EQ(editor->handleMessage(&snapRange), 1);
    EXPECT_DOUBLE_EQ(static_cast<TTime*>(snapRange.getObjectAttribute(PTimeEditor::resultAttribute))->getValue(), 1.0);
}

TEST_F(PTimeEditorTest, LocateFollowsUnlessTheEditorHasItsOwnTime) {
    show(0.0, 10.0);
    FMessage locate(PTimeEditor::locateMessage);
    locate.addObjectAttribute(PTimeEditor::timeAttribute, new TTime(seconds(5.0)), true);
    EXPECT_EQ(editor->handleMessage(&locate), 1);
    EXPECT_EQ(editor->getCursorColumn(), 500);
    editor->setOwnTime(true);
    EXPECT_EQ(editor->handleMessage(&locate), -1);
}

TEST_F(PTimeEditorTest, ToolCommandsWrapAroundTheToolGroup) {
    auto* group = new GToolGroup(0);
    for (int index = 0; index < 3; ++index) group->addTool(new GSelectTool);
    auto* toolBar = new UView(URect(), "Tools");
    toolBar->addSubview(group);
    editor->setToolBar(toolBar);
    pump();
    const struct {
        const char* name;
        int selected;
    } steps[] { { "Tool 3", 2 }, { "Next Tool", 0 }, { "Previous Tool", 2 }, { "Previous Tool", 1 }, { "Tool 1", 0 } };
    for (const auto& step : steps) {
        EXPECT_EQ(action(GAction::submitMessage, "Tool", step.name), 1) << step.name;
        EXPECT_EQ(group->getSelectedToolIndex(), step.selected) << step.name;
    }
    EXPECT_EQ(action(GAction::submitMessage, "Tool", "Tool 11"), -1);
    EXPECT_EQ(action(GAction::canPerformMessage, "Tool", "Tool 2"), -1);
}

// A side pane shrinks a subview anchored to both edges of the axis, moves
// one that is not, and leaves alone one it does not touch; removing it
// gives the space back.
TEST_F(PTimeEditorTest, SidePanesTakeAndGiveBackTheirSpace) {
    UView* stretched = editor->getPaneContainer();
    auto* moved = new UView(URect(0, 450, 200, 480), "moved");
    moved->setAutosizeFlags(0x100 | 0x800);
    auto* apart = new UView(URect(900, 450, 1000, 480), "apart");
    editor->addSubview(moved);
    editor->addSubview(apart);
    const URect stretchedBefore(stretched->getFrame());
    auto* panel = new UView(URect(0, 0, 300, 500), "panel");
    ASSERT_TRUE(editor->insertPane(panel, 4, 0x2));
    EXPECT_EQ(stretched->getFrame().left, stretchedBefore.left + 304);
    EXPECT_EQ(stretched->getFrame().right, stretchedBefore.right);
    EXPECT_EQ(moved->getFrame().left, 304);
    EXPECT_EQ(moved->getFrame().right, 504);
    EXPECT_EQ(apart->getFrame().left, 900);
    ASSERT_TRUE(editor->removePane(panel, 4, 0x2));
    EXPECT_EQ(stretched->getFrame().left, stretchedBefore.left);
    EXPECT_EQ(moved->getFrame().left, 0);
    panel->release();
}

TEST_F(PTimeEditorTest, TheWindowMayGrowToTwiceTheScreen) {
    URect limits;
    editor->getSizeLimits(limits);
    EXPECT_EQ(limits.left, PTimeEditor::minimumWidth);
    EXPECT_EQ(limits.right, 2 * 1280);
    EXPECT_EQ(limits.bottom, 1536);
}

TEST_F(PTimeEditorTest, TheZoomSliderZoomsAroundTheCursor) {
    show(10.0, 20.0);
    editor->setAutoScroll(false);
    follow(15.0);
    PTimeScale* scale = editor->getTimeScale();
    const int position = scale->getZoomValue()->getValue();
    ASSERT_GT(position, 3);
    scale->getZoomValue()->userSetValue(position - 3);
    settle();
    const double expected = scale->zoomOfPosition((position - 3) / 1000.0);
    EXPECT_NEAR(scale->getZoom(), expected, expected * 1e-6) << "the zoom goes through a 32-bit float";
    EXPECT_GT(scale->getZoom(), 0.01);
    EXPECT_LT(scale->getZoom(), 0.02);
    EXPECT_NEAR((visibleStart() + visibleEnd()) / 2.0, 15.0, 0.05);
}

// Views that need a whole repaint while zooming mark it; the tick performs
// it once the zooming has rested.
TEST_F(PTimeEditorTest, HeldBackRedrawsComeAfterAPause) {
    editor->setRedrawDeferred(true);
    editor->setRedrawPending();
    EXPECT_TRUE(editor->isRedrawPending());
    runFor(100 * ms);
    EXPECT_TRUE(editor->isRedrawPending()) << "not before 300 ms";
    runFor(400 * ms);
    EXPECT_FALSE(editor->isRedrawPending());
    EXPECT_TRUE(editor->isRedrawDeferred()) << "the deferral itself stays";
    editor->setRedrawDeferred(false);
    editor->setRedrawPending();
    editor->zoomStep(true);
    EXPECT_TRUE(editor->getStateFlags() & PTimeEditor::delayedRedrawFlag) << "the pending redraw is delayed";
    runFor(300 * ms);
    EXPECT_FALSE(editor->isRedrawPending());
}

// ---- Stored state ------------------------------------------------------------------------

TEST_F(PTimeEditorTest, TheCurrentBlockRoundTrips) {
    show(10.0, 20.0);
    editor->getTimeScale()->getSnapValue()->setValue(1);
    editor->getSnapValue()->setValue(1);
    editor->setAutoScroll(false);
    FMemoryStream stream;
    ASSERT_TRUE(editor->storeGeometry(&stream));
    EXPECT_EQ(stream.getSize(), 20 + 4 + 16 + 2 + 2 + 2 + 2 + 8 + 64);
    show(40.0, 80.0);
    editor->getTimeScale()->getSnapValue()->setValue(3);
    editor->getSnapValue()->setValue(0);
    editor->setAutoScroll(true);
    stream.rewind();
    ASSERT_TRUE(editor->restoreGeometry(&stream));
    settle();
    EXPECT_NEAR(visibleStart(), 10.0, 1e-9);
    EXPECT_NEAR(visibleEnd(), 20.0, 1e-9);
    EXPECT_EQ(editor->getTimeScale()->getSnapIndex(), 1);
    EXPECT_TRUE(editor->isSnapOn());
    EXPECT_EQ(editor->getAutoScrollValue()->getValue(), 0);
}

TEST_F(PTimeEditorTest, TheOldestBlockRestoresOnlyRangeAutoscrollAndFormat) {
    FMemoryStream stream;
    ASSERT_TRUE(static_cast<UWindow*>(editor)->UWindow::storeGeometry(&stream));
    stream.writeUInt32(0xE91BF8A2);
    stream.writeDouble(30.0);
    stream.writeDouble(40.0);
    stream.writeInt16(0);
    stream.writeInt16(TTimeDomain::frames25);
    editor->getTimeScale()->getSnapValue()->setValue(2);
    editor->getSnapValue()->setValue(1);
    stream.rewind();
    ASSERT_TRUE(editor->restoreGeometry(&stream));
    settle();
    EXPECT_NEAR(visibleStart(), 30.0, 1e-9);
    EXPECT_NEAR(visibleEnd(), 40.0, 1e-9);
    EXPECT_EQ(editor->getAutoScrollValue()->getValue(), 0);
    EXPECT_EQ(editor->getTimeScale()->getDisplayDomain().getKind(), TTimeDomain::frames25);
    EXPECT_TRUE(editor->isSnapOn()) << "snap and tool are not in this version";
    EXPECT_EQ(editor->getStateFlags() & PTimeEditor::positionRestoredFlag, 0u);
}

TEST_F(PTimeEditorTest, AnUnknownTagIsRefusedAndChangesNothing) {
    show(10.0, 20.0);
    FMemoryStream stream;
    ASSERT_TRUE(static_cast<UWindow*>(editor)->UWindow::storeGeometry(&stream));
    stream.writeUInt32(0x12345678);
    stream.writeDouble(30.0);
    stream.writeDouble(40.0);
    stream.rewind();
    EXPECT_FALSE(editor->restoreGeometry(&stream));
    settle();
    EXPECT_NEAR(visibleStart(), 10.0, 1e-9);
}

TEST_F(PTimeEditorTest, DefaultsOpenOnTheWholeRangeOrFullyZoomedOut) {
    FDefaults section("PTimeEditorTest", 0);
    PTimeEditor::initDefaults(&section, 1);
    EXPECT_EQ(section.getDouble("Window Zoom Factor"), 0.0);
    EXPECT_EQ(section.getInt("Scale Mode PPQ"), 5);
    editor->loadDefaults(&section, 1);
    settle();
    EXPECT_NEAR(visibleStart(), 0.0, 1e-9);
    EXPECT_NEAR(visibleEnd(), 100.0, 1e-9);
    EXPECT_TRUE(editor->isSnapOn()) << "\"Snap State\" 1";
    section.setDouble("Window Zoom Factor", std::numeric_limits<double>::quiet_NaN());
    editor->loadDefaults(&section, 1);
    EXPECT_NEAR(editor->getTimeScale()->getZoom(), 0.1, 1e-12) << "a NaN zoom is refused";
    section.setDouble("Window Zoom Factor", -1.0);
    editor->loadDefaults(&section, 1);
    EXPECT_DOUBLE_EQ(editor->getTimeScale()->getZoom(), editor->getTimeScale()->getMaxZoom());
    editor->saveDefaults(&section, 1);
    EXPECT_EQ(section.getDouble("Window Zoom Factor"), -1.0);
    section.setDouble("Window Zoom Factor", 0.02);
    editor->loadDefaults(&section, 1);
    EXPECT_NEAR(editor->getTimeScale()->getZoom(), 0.02, 1e-12);
    editor->saveDefaults(&section, 1);
    EXPECT_NEAR(section.getDouble("Window Zoom Factor"), 0.02, 1e-12);
}

}  // namespace
