// The marker lane, its header and the markers' info line in a time editor
// (10 pixels a second), on the headless window system.

#include "collect/FSharedHolder.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "gui/drawing/UColor.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringValue.h"
#include "marker/views/PMarkerInfoView.h"
#include "marker/views/PMarkerTrackControls.h"
#include "marker/views/tests/MarkerViewsFixture.h"
#include "platform/win/Keys.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PSnapper.h"
#include "tools/PRangeSelectTool.h"
#include "transport/TTimeValue.h"

#include <gtest/gtest.h>

namespace {

class MarkerLaneTest : public MarkerViewsTest {
protected:
    PMarkerTrackView* markerLane() const { return dynamic_cast<PMarkerTrackView*>(lane(0)); }
    // The lane's pixel in the editor's backing store.
    std::uint32_t rgbAt(int x, int y) const {
        UPoint inWindow(x, y);
        markerLane()->localToWindow(inWindow);
        return clientPixelAt(editor, inWindow.x, inWindow.y) & 0xFFFFFFu;
    }
    // Pixels in the lane's columns from left to right (exclusive) that are darker than the lane.
    int darkPixels(int left, int right) const {
        int dark = 0;
        for (int x = left; x < right; ++x)
            for (int y = 2; y < markerLane()->getFrame().getHeight() - 2; ++y) {
                const std::uint32_t rgb = rgbAt(x, y);
                dark += ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF) < 200;
            }
        return dark;
    }
    void useRangeTool() {
        auto* tool = new PRangeSelectTool;
        list->setTool(tool);
        tool->release();
    }
    void doubleClickAt(int x) {
        const UPoint point = onScreen(0, x, 10);
        backend->moveMouse({ point.x, point.y });
        backend->pressButton(win::MouseButton::left, ms);
        backend->releaseButton(win::MouseButton::left, 20 * ms);
        backend->pressButton(win::MouseButton::left, 40 * ms);
        backend->releaseButton(win::MouseButton::left, 60 * ms);
        runFor(600 * ms);
    }
    const char* lastUndoTitle() const {
        GAction* last = root->getHistory()->peekUndo();
        return last ? last->getTitle().getChars() : "";
    }
};

TEST_F(MarkerLaneTest, LocatorsAreGreenBarsWithTheirLettersOutside) {
    ASSERT_NE(markerLane(), nullptr) << "the marker track's own lane";
    settle();
    const std::uint32_t green = UColor(PMarkerTrackView::locatorColorIndex).getRgb();
    const int middle = markerLane()->getFrame().getHeight() / 2;
    EXPECT_EQ(rgbAt(40, middle), green);
    EXPECT_EQ(rgbAt(41, middle), green);
    EXPECT_EQ(rgbAt(80, middle), green);
    EXPECT_NE(rgbAt(42, middle), green);
    EXPECT_GT(darkPixels(29, 40), 5) << "\"L\" just left of the left bar";
    EXPECT_EQ(darkPixels(42, 60), 0) << "nothing right of the left bar";
    EXPECT_GT(darkPixels(83, 94), 5) << "\"R\" just right of the right bar";
    EXPECT_EQ(darkPixels(60, 80), 0) << "nothing left of the right bar";
}

TEST_F(MarkerLaneTest, AMarkerIsHitFromItsBarToTenPixelsRightAndTheRightOneWins) {
    MMarkerEvent* left = addMarker(10.0);
    MMarkerEvent* right = addMarker(10.5);
    const struct {
        int x;
        MMarkerEvent* hit;
    } cases[] { { 99, nullptr }, { 100, left }, { 104, left }, { 105, right }, { 115, right }, { 116, nullptr } };
    for (const auto& test : cases) EXPECT_EQ(markerLane()->findObjectAt(UPoint(test.x, 10)), test.hit) << test.x;
}

TEST_F(MarkerLaneTest, AltClickWithTheRangeToolInsertsAtTheSnappedTimeWithTheNextFreeId) {
    addMarker(20.0);
    addMarker(30.0);
    dropMarker(3);
    settle();
    useRangeTool();
    TTime expected(TTimeDomain(), markerLane()->secondsAt(123));
    snapper->snap(expected, nullptr);
    const int undos = undoCount();
    holding(win::VK_MENU, [&] { gesture({ onScreen(0, 123, 10) }); });
    MMarkerEvent* added = markers->findMarker(3);
    ASSERT_NE(added, nullptr) << "the lowest free ID";
    EXPECT_DOUBLE_EQ(added->getStart(), expected.getValue());
    EXPECT_EQ(undoCount(), undos + 1);
    EXPECT_STREQ(lastUndoTitle(), PMarkerTrackView::insertTitle);
}

TEST_F(MarkerLaneTest, ADoubleClickBeforeTheFirstMarkerSelectsUpToItAndAfterTheLastDoesNothing) {
    useRangeTool();
    doubleClickAt(20);
    PRangeSelection* range = list->getRangeSelection();
    ASSERT_NE(range, nullptr);
    EXPECT_DOUBLE_EQ(range->getStart().getValue(), 0.0);
    EXPECT_DOUBLE_EQ(range->getEnd().getValue(), 4.0);
    doubleClickAt(60);
    EXPECT_DOUBLE_EQ(range->getStart().getValue(), 4.0);
    EXPECT_DOUBLE_EQ(range->getEnd().getValue(), 8.0);
    const int undos = undoCount();
    // Past the last marker the lane leaves the click to the tool: no span reaches past it.
    doubleClickAt(90);
    EXPECT_LE(range->getEnd().getValue(), 8.0);
    EXPECT_EQ(undoCount(), undos);
}

TEST_F(MarkerLaneTest, TheHeaderSwitchTogglesTheTimeBaseBothWaysAsOneStep) {
    MMarkerEvent* marker = addMarker(3.0);
    FSharedHolder<PMarkerTrackControls> header(new PMarkerTrackControls(track()));
    ASSERT_EQ(header->getSwitchValue()->getValue(), 0) << "a new track counts seconds";
    const struct {
        int on;
        bool musical;
    } cases[] { { 1, true }, { 0, false } };
    for (const auto& test : cases) {
        const int undos = undoCount();
        header->getSwitchValue()->userSetValue(test.on);
        settle();
        EXPECT_EQ(track()->getTimeDomain().isMusical(), test.musical) << test.on;
        EXPECT_EQ(undoCount(), undos + 1) << test.on;
        EXPECT_STREQ(lastUndoTitle(), PMarkerTrackControls::toggleTitle);
        EXPECT_NEAR(TTime(track()->getTimeDomain(), marker->getStart()).getValueIn(TTimeDomain()), 3.0, 1e-9)
            << "the marker keeps its place";
        EXPECT_EQ(header->getSwitchValue()->getValue(), test.on);
    }
}

TEST_F(MarkerLaneTest, TheInfoLineSwapsIdsRestoresARefusedOneAndRenames) {
    MMarkerEvent* marker = addMarker(2.0);
    MMarkerEvent* other = addMarker(5.0);
    FSharedHolder<PMarkerInfoView> line(new PMarkerInfoView(URect(0, 0, 600, 20), marker));
    EXPECT_DOUBLE_EQ(line->getStartValue()->getTime().getValue(), 2.0);
    EXPECT_EQ(line->getIdValue()->getValue(), 3);
    const struct {
        int typed;
        int shown;
        int otherId;
    } cases[] { { 1, 3, 4 }, { 4, 4, 3 } };
    for (const auto& test : cases) {
        line->getIdValue()->userSetValue(test.typed);
        settle();
        EXPECT_EQ(line->getIdValue()->getValue(), test.shown) << test.typed;
        EXPECT_EQ(marker->getId(), test.shown) << test.typed;
        EXPECT_EQ(other->getId(), test.otherId) << test.typed;
    }
    line->getNameValue()->setTextByUser("Bridge");
    line->getStartValue()->setTimeAndNotify(seconds(6.5));
    settle();
    EXPECT_EQ(*marker->getName(), "Bridge");
    EXPECT_DOUBLE_EQ(marker->getStart(), 6.5);
}

}  // namespace
