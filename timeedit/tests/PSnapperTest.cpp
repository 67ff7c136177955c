// What a snapper moves a position to in each mode, in a time editor at
// 0.01 s per pixel whose view shows events at 1-2 s and 5-6 s.
#include "timeedit/PSnapper.h"
#include "graphed/GSelectTool.h"
#include "gui/values/UStringListValue.h"
#include "platform/win/Keys.h"
#include "testsupport/timeedit/TimeEditorFixture.h"
#include "timeedit/PTimeScale.h"

namespace {

class PSnapperTest : public TimeEditorTest {
protected:
    void SetUp() override {
        TimeEditorTest::SetUp();
        ASSERT_TRUE(editor->setVisibleRange(seconds(0.0), seconds(10.0), true));
        editor->setAutoScroll(false);
        view->events = { { &first, 1.0, 2.0 }, { &second, 5.0, 6.0 } };
        editor->getSnapValue()->setValue(1);
        snapper.reset(new PSnapper(view, false));
    }
    void TearDown() override {
        snapper.reset();
        TimeEditorTest::TearDown();
    }
    // The time in seconds after snapping in the mode.
    double snapped(int mode, double time) {
        snapper->setMode(mode);
        TTime position(seconds(time));
        snapper->snap(position, nullptr);
        return position.getValue();
    }

    CmObject first;
    CmObject second;
    FSharedHolder<PSnapper> snapper;
};

TEST_F(PSnapperTest, WithSnappingOffOnlyNegativeTimesMove) {
    editor->getSnapValue()->setValue(0);
    EXPECT_DOUBLE_EQ(snapped(PSnapper::gridMode, -0.5), 0.0);
    EXPECT_DOUBLE_EQ(snapped(PSnapper::gridMode, 3.7), 3.7);
    EXPECT_FALSE(snapper->isShuffle());
}

TEST_F(PSnapperTest, EventEdgesAttractWithinTwentyPixels) {
    const struct {
        double time;
        double expected;
    } cases[] { { 1.15, 1.0 }, { 1.25, 1.25 }, { 1.8, 2.0 }, { 4.8, 5.0 }, { 5.2, 5.0 }, { 5.21, 5.21 } };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(snapped(PSnapper::eventsMode, c.time), c.expected) << c.time;
}

TEST_F(PSnapperTest, TheDraggedSelectionOffersNoEdgesUnlessAltOrControlIsHeld) {
    auto* tool = new GSelectTool;
    view->setTool(tool);
    tool->release();
    view->getSelection()->add(&first);
    EXPECT_DOUBLE_EQ(snapped(PSnapper::eventsMode, 1.15), 1.15) << "its own edges are left out";
    editor->setTracking(true);
    backend->pressKey(win::VK_MENU);
    EXPECT_DOUBLE_EQ(snapped(PSnapper::eventsMode, 1.15), 1.0);
    backend->releaseKey(win::VK_MENU);
    backend->pressKey(win::VK_CONTROL);
    EXPECT_DOUBLE_EQ(snapped(PSnapper::eventsMode, 1.15), 1.0);
    backend->releaseKey(win::VK_CONTROL);
    EXPECT_DOUBLE_EQ(snapped(PSnapper::eventsMode, 1.15), 1.15);
    editor->setTracking(false);
    view->getSelection()->removeAll();
}

TEST_F(PSnapperTest, TheMagneticCursorHoldsOnlyWhileStopped) {
    editor->followPosition(seconds(3.0));
    EXPECT_DOUBLE_EQ(snapped(PSnapper::magneticCursorMode, 3.15), 3.0);
    EXPECT_DOUBLE_EQ(snapped(PSnapper::magneticCursorMode, 3.25), 3.25);
    transport->start();
    EXPECT_DOUBLE_EQ(snapped(PSnapper::magneticCursorMode, 3.15), 3.15);
    EXPECT_DOUBLE_EQ(snapped(PSnapper::gridCursorMode, 3.15), 3.0) << "the grid alone while playing";
    transport->stop();
}

TEST_F(PSnapperTest, TiesGoToTheGridThenToEventsAheadOfTheCursor) {
    ASSERT_DOUBLE_EQ(editor->getTimeScale()->getGridStep(), 1.0);
    editor->followPosition(seconds(3.25));
    EXPECT_DOUBLE_EQ(snapped(PSnapper::gridCursorMode, 3.125), 3.0) << "grid and cursor 12.5 pixels away";
    EXPECT_DOUBLE_EQ(snapped(PSnapper::gridCursorMode, 3.2), 3.25);
    EXPECT_DOUBLE_EQ(snapped(PSnapper::gridCursorMode, 3.6), 4.0) << "the cursor is too far";
    editor->followPosition(seconds(5.125));
    EXPECT_DOUBLE_EQ(snapped(PSnapper::eventsCursorMode, 5.0625), 5.125) << "a tie goes to the cursor";
    EXPECT_DOUBLE_EQ(snapped(PSnapper::eventsCursorMode, 4.9), 5.0);
    EXPECT_DOUBLE_EQ(snapped(PSnapper::eventsGridCursorMode, 5.75), 6.0);
    CmObject third;
    view->events.push_back({ &third, 7.25, 7.5 });
    EXPECT_DOUBLE_EQ(snapped(PSnapper::eventsGridCursorMode, 7.125), 7.25) << "the edge wins a tie with the grid";
    EXPECT_DOUBLE_EQ(snapped(PSnapper::eventsMode, 7.125), 7.25);
    view->events.pop_back();
}

TEST_F(PSnapperTest, ShuffleLeavesTheTimeToTheCaller) {
    snapper->setMode(PSnapper::shuffleMode);
    TTime time(seconds(3.7));
    EXPECT_FALSE(snapper->snap(time, nullptr));
    EXPECT_DOUBLE_EQ(time.getValue(), 3.7);
    EXPECT_TRUE(snapper->isShuffle());
    int x = 370;
    EXPECT_FALSE(snapper->snapPoint(x, nullptr));
}

TEST_F(PSnapperTest, GridModesMarkTheTimeScale) {
    for (int mode = 0; mode < PSnapper::modeCount; ++mode) {
        snapper->setMode(mode);
        const bool grid = mode == 0 || mode == 2 || mode == 4 || mode == 6;
        EXPECT_EQ((editor->getTimeScale()->getFlags() & PTimeScale::gridSnapFlag) != 0, grid) << mode;
    }
    EXPECT_EQ(snapper->getModeValue()->getItemCount(), PSnapper::modeCount);
    int x = 312;
    snapper->setMode(PSnapper::gridMode);
    EXPECT_TRUE(snapper->snapPoint(x, nullptr));
    EXPECT_EQ(x, 300);
}

}  // namespace
