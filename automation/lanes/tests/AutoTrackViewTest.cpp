// The automation lane on the headless window system: value rows, the
// gestures of the select, draw and line tools on a lane of a real track view
// list, and what they leave in the points and the undo history.

#include "automation/MAutoListNode.h"
#include "automation/MAutomationTrack.h"
#include "automation/MAutomationTrackEvent.h"
#include "automation/MParamEvent.h"
#include "automation/lanes/PAutoTrackView.h"
#include "automation/lanes/tests/AutoLaneFixture.h"
#include "collect/CmText.h"
#include "devices/PDevice.h"
#include "devices/PDeviceLink.h"
#include "engine/MListNode.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GDrawTool.h"
#include "graphed/GLineTool.h"
#include "graphed/GManipulator.h"
#include "graphed/GSelectTool.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UValue.h"
#include "testsupport/timeedit/TrackViewFixture.h"
#include "transport/TTime.h"
#include "transport/TransportDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

// Values and rows both ways: 0 at the bottom, a reversed parameter upside down, a
// switch reads back as 0 or 1, rows outside the lane clamp.
TEST(AutoLaneRows, ValuesAndRowsMapBothWays) {
    struct Case {
        float value;
        int height;
        int mode;
        int row;
    };
    const Case cases[] {
        { 0.0f, 36, MAutomationTrack::reduceLine, 34 },  { 1.0f, 36, MAutomationTrack::reduceLine, 2 },
        { 0.5f, 36, MAutomationTrack::reduceLine, 18 },  { 0.0f, 36, MAutomationTrack::reduceKind4, 2 },
        { 1.0f, 36, MAutomationTrack::reduceKind4, 34 }, { 0.25f, 36, MAutomationTrack::reduceKind4, 10 },
        { 1.0f, 36, MAutomationTrack::reduceSteps, 2 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PAutoTrackView::valueToY(c.value, c.height, c.mode), c.row) << c.value << " mode " << c.mode;
        EXPECT_FLOAT_EQ(PAutoTrackView::yToValue(c.row, c.height, c.mode), c.value) << c.row << " mode " << c.mode;
    }
    struct Back {
        int row;
        int mode;
        float value;
    };
    const Back backs[] {
        { -10, MAutomationTrack::reduceLine, 1.0f },  { 90, MAutomationTrack::reduceLine, 0.0f },
        { -10, MAutomationTrack::reduceKind4, 0.0f }, { 14, MAutomationTrack::reduceSteps, 1.0f },
        { 22, MAutomationTrack::reduceSteps, 0.0f },  { 18, MAutomationTrack::reduceSteps, 0.0f },
    };
    for (const Back& b : backs)
        EXPECT_FLOAT_EQ(PAutoTrackView::yToValue(b.row, 36, b.mode), b.value) << b.row << " mode " << b.mode;
}

// The lane shows the controller's first parameter, added to an empty table.
TEST_F(AutoLaneTest, AnEmptyTrackShowsTheControllersFirstParameter) {
    EXPECT_EQ(autoLane()->getTag(), volumeTag);
    EXPECT_GE(track().findParameter(volumeTag), 0);
}

// The first visible point is found by searching the list; other tags between do not count.
TEST_F(AutoLaneTest, TheFirstPointFromATimeSkipsOtherTags) {
    addPoints(volumeTag, { { 1.0, 0.1f }, { 5.0, 0.2f }, { 9.0, 0.3f } });
    addPoints(muteTag, { { 2.0, 1.0f }, { 6.0, 0.0f } });
    struct Case {
        double from;
        double first;
        double before;
    };
    for (const Case& c : std::vector<Case> {
             { 0.0, 1.0, -1.0 }, { 1.5, 5.0, 1.0 }, { 5.0, 5.0, 1.0 }, { 6.0, 9.0, 5.0 }, { 9.5, -1.0, 9.0 } }) {
        MParamEvent* first = autoLane()->firstPointFrom(c.from);
        MParamEvent* before = autoLane()->lastPointBefore(c.from);
        EXPECT_EQ(first ? first->getStart() : -1.0, c.first) << c.from;
        EXPECT_EQ(before ? before->getStart() : -1.0, c.before) << c.from;
    }
}

// On a locked track nothing the tools do changes the points.
TEST_F(AutoLaneTest, ALockedTrackOnlySelects) {
    addPoints(volumeTag, { { 20.0, 0.5f }, { 40.0, 0.5f } });
    automation->setFlag(MEvent::positionLockedFlag, true);
    const std::vector<LanePoint> before = pointsOf(volumeTag);
    const int middle = rowOf(0.5f);
    struct Gesture {
        const char* tool;
        std::vector<UPoint> points;
    };
    const std::vector<Gesture> gestures {
        { "select", { at(200, middle), at(300, 5) } },
        { "draw", { at(500, 5), at(520, 10), at(540, 20) } },
        { "line", { at(100, 5), at(600, 30) } },
    };
    for (const Gesture& g : gestures) {
        if (std::string(g.tool) == "select")
            useTool(new GSelectTool);
        else if (std::string(g.tool) == "draw")
            useTool(new GDrawTool);
        else
            useTool(new GLineTool);
        gesture(g.points);
        const std::vector<LanePoint> after = pointsOf(volumeTag);
        ASSERT_EQ(after.size(), before.size()) << g.tool;
        for (std::size_t i = 0; i < after.size(); ++i) {
            EXPECT_DOUBLE_EQ(after[i].time, before[i].time) << g.tool;
            EXPECT_FLOAT_EQ(after[i].value, before[i].value) << g.tool;
        }
        EXPECT_EQ(undoCount(), 0) << g.tool;
    }
    // The points can still be chosen.
    useTool(new GSelectTool);
    list->getSelection()->add(automation->getPointList()->getEventAt(0));
    EXPECT_TRUE(list->getSelection()->includes(automation->getPointList()->getEventAt(0)));
}

// A dragged point stops short of its neighbours of the same parameter and at time 0;
// its value stays inside 0..1.
TEST_F(AutoLaneTest, AMovedPointNeverPassesANeighbourOrZero) {
    struct Case {
        int pressX;
        int toX;
        int toY;
        std::size_t index;
        double lowest;
        double highest;
        float value;
    };
    // 10 pixels a second; neighbours at 10 s and 30 s around the point at 20 s.
    const Case cases[] {
        { 200, 50, -30, 1, 10.0, 10.0 + 1e-6, 1.0f },
        { 200, 600, 400, 1, 30.0 - 1e-6, 30.0, 0.0f },
        { 100, -40, 18, 0, 0.0, 0.0, 0.5f },
        { 200, 250, 18, 1, 25.0, 25.0, 0.5f },
    };
    for (const Case& c : cases) {
        for (int i = automation->getPointList()->getEventCount() - 1; i >= 0; --i) {
            MEvent* old = automation->getPointList()->getEventAt(i);
            automation->getPointList()->removeEvent(old);
            old->release();
        }
        addPoints(volumeTag, { { 10.0, 0.5f }, { 20.0, 0.5f }, { 30.0, 0.5f } });
        addPoints(muteTag, { { 15.0, 1.0f } });
        list->getSelection()->removeAll();
        useTool(new GSelectTool);
        const int row = rowOf(0.5f);
        const int toY = c.toY == 18 ? row : c.toY;
        gesture({ at(c.pressX, row), at((c.pressX + c.toX) / 2, row), at(c.toX, toY) });
        const std::vector<LanePoint> after = pointsOf(volumeTag);
        ASSERT_EQ(after.size(), 3u) << c.toX;
        EXPECT_GE(after[c.index].time, c.lowest) << c.toX;
        EXPECT_LE(after[c.index].time, c.highest) << c.toX;
        EXPECT_FLOAT_EQ(after[c.index].value, c.value) << c.toX;
        for (std::size_t i = 1; i < after.size(); ++i) EXPECT_LT(after[i - 1].time, after[i].time) << c.toX;
        EXPECT_EQ(lastUndoTitle(), PAutoTrackView::editTitle);
    }
}

// A switch's lane draws only 0 and 1, and the line tool does nothing there.
TEST_F(AutoLaneTest, ASwitchTakesStepsAndNoLines) {
    addPoints(muteTag, { { 10.0, 0.0f }, { 80.0, 0.0f } });
    autoLane()->selectParameter(muteTag);
    EXPECT_EQ(autoLane()->getReductionMode(), MAutomationTrack::reduceSteps);
    useTool(new GLineTool);
    gesture({ at(150, 4), at(400, 30), at(600, 4) });
    EXPECT_EQ(pointsOf(muteTag).size(), 2u);
    EXPECT_EQ(undoCount(), 0);
    useTool(new GDrawTool);
    gesture({ at(200, laneHeight() / 2 - 3), at(240, laneHeight() / 2 - 2), at(300, 8) });
    const std::vector<LanePoint> after = pointsOf(muteTag);
    EXPECT_GT(after.size(), 2u);
    for (const LanePoint& p : after) EXPECT_TRUE(p.value == 0.0f || p.value == 1.0f) << p.value;
}

// A reversed parameter has 0 at the top: a stroke along the top draws 0.
TEST_F(AutoLaneTest, AReversedParameterIsDrawnUpsideDown) {
    track().addParameter(depthTag, 0.5f);
    autoLane()->selectParameter(depthTag);
    EXPECT_EQ(autoLane()->getReductionMode(), MAutomationTrack::reduceKind4);
    useTool(new GDrawTool);
    gesture({ at(300, 2), at(320, 2), at(360, 2) });
    const std::vector<LanePoint> after = pointsOf(depthTag);
    ASSERT_FALSE(after.empty());
    for (const LanePoint& p : after) EXPECT_FLOAT_EQ(p.value, 0.0f);
}

// With Read off a drag on the live value's line moves the parameter, not the points.
TEST_F(AutoLaneTest, ReadOffDragsTheLiveValue) {
    addPoints(volumeTag, { { 10.0, 0.2f }, { 50.0, 0.2f } });
    track().getAutomation().setRead(false);
    UValue* volume = device.getParameter(volumeTag);
    volume->setValue(0);
    settle();
    useTool(new GSelectTool);
    gesture({ at(300, rowOf(0.0f)), at(300, rowOf(0.5f)), at(300, rowOf(1.0f)) });
    EXPECT_EQ(volume->getValue(), 127);
    const std::vector<LanePoint> after = pointsOf(volumeTag);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_FLOAT_EQ(after[0].value, 0.2f);
    EXPECT_EQ(undoCount(), 0);
    // A press away from the line does nothing.
    gesture({ at(300, rowOf(0.5f)), at(300, rowOf(0.0f)) });
    EXPECT_EQ(volume->getValue(), 127);
}

// A freehand stroke along a straight line is thinned at the release, in the same undo step,
// and one undo takes the whole stroke back.
TEST_F(AutoLaneTest, AStrokeIsThinnedInItsOwnStep) {
    useTool(new GDrawTool);
    std::vector<UPoint> stroke;
    for (int x = 100; x <= 400; x += 10) stroke.push_back(at(x, rowOf(0.2f)));
    gesture(stroke);
    const std::vector<LanePoint> after = pointsOf(volumeTag);
    EXPECT_GE(after.size(), 1u);
    EXPECT_LE(after.size(), 2u) << "a level stroke keeps its ends only";
    EXPECT_EQ(undoCount(), 1);
    EXPECT_EQ(lastUndoTitle(), PAutoTrackView::editTitle);
    root->getHistory()->undo();
    settle();
    EXPECT_TRUE(pointsOf(volumeTag).empty());
}

// The line tool replaces the points between its ends by the two ends, as one step.
TEST_F(AutoLaneTest, TheLineToolReplacesTheSpan) {
    addPoints(volumeTag, { { 5.0, 0.5f }, { 20.0, 0.1f }, { 30.0, 0.9f }, { 70.0, 0.5f } });
    useTool(new GLineTool);
    gesture({ at(100, rowOf(0.0f)), at(300, rowOf(0.5f)), at(500, rowOf(1.0f)) });
    const std::vector<LanePoint> after = pointsOf(volumeTag);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_DOUBLE_EQ(after[0].time, 5.0);
    EXPECT_NEAR(after[1].time, 10.0, 0.11);
    EXPECT_FLOAT_EQ(after[1].value, 0.0f);
    EXPECT_NEAR(after[2].time, 50.0, 0.11);
    EXPECT_FLOAT_EQ(after[2].value, 1.0f);
    EXPECT_DOUBLE_EQ(after[3].time, 70.0);
    EXPECT_EQ(undoCount(), 1);
    EXPECT_EQ(lastUndoTitle(), PAutoTrackView::editTitle);
}

namespace {

class LaneValueWatcher : public CmObject {
public:
    void update(CmObject*, FChangeMessage message) override {
        if (message == UValue::valueChanged) ++count;
    }
    int count { 0 };
};

}  // namespace

// The drag's text is the time as the editor writes it, then the value in the parameter's
// own words; a parameter without a value object shows the time alone. The parameter is
// neither changed nor told.
TEST_F(AutoLaneTest, TheDragTextShowsTheTimeAndTheParametersOwnText) {
    track().addParameter(muteTag, 0.0f);
    track().addParameter(depthTag, 0.0f);
    constexpr std::int32_t unboundTag { 2000 };
    track().addParameter(unboundTag, 0.0f);
    UValue* volume = device.getParameter(volumeTag);
    volume->setValue(10);
    settle();
    LaneValueWatcher watcher;
    for (auto& [tag, value] : device.values) value->addDependent(&watcher);
    struct Case {
        std::int32_t tag;
        double time;
        float value;
        const char* valueText;  // null: the time alone
    };
    const Case cases[] {
        { volumeTag, 20.0, 0.5f, "64" }, { volumeTag, 35.0, 1.0f, "127" }, { muteTag, 20.0, 1.0f, "On" },
        { muteTag, 50.0, 0.0f, "Off" },  { depthTag, 70.0, 0.25f, "25" },  { unboundTag, 20.0, 0.5f, nullptr },
    };
    for (const Case& c : cases) {
        autoLane()->selectParameter(c.tag);
        CmText time;
        ASSERT_TRUE(autoLane()->getPositionText(UPoint(autoLane()->columnOf(c.time), 0), 0, time));
        std::string expected = time.getChars();
        if (c.valueText) expected += std::string(PAutoTrackView::feedbackSeparator) + c.valueText;
        CmText text;
        autoLane()->feedbackText(c.time, c.value, text);
        EXPECT_EQ(std::string(text.getChars()), expected) << c.tag << " at " << c.time;
    }
    settle();
    EXPECT_EQ(volume->getValue(), 10);
    EXPECT_EQ(watcher.count, 0) << "the parameters heard of the text";
    for (auto& [tag, value] : device.values) value->removeDependent(&watcher);
}

// Drags of points carry the text next to the mouse; a drag of the live value does not.
TEST_F(AutoLaneTest, DragsOfPointsCarryTheirText) {
    addPoints(volumeTag, { { 20.0, 0.5f } });
    struct Case {
        const char* tool;
        bool readOn;
        int x;
        float value;
        int hooks;
    };
    const Case cases[] {
        { "select", true, 200, 0.5f, 1 },  // on a point
        { "select", true, 500, 0.5f, 1 },  // on the curve between points
        { "draw", true, 600, 0.8f, 1 },
        { "select", false, 500, 0.0f, 0 },  // the live value's line
    };
    device.getParameter(volumeTag)->setValue(0);
    for (const Case& c : cases) {
        track().getAutomation().setRead(c.readOn);
        settle();
        GTool* tool = std::string(c.tool) == "draw" ? static_cast<GTool*>(new GDrawTool) : new GSelectTool;
        FSharedHolder<GManipulator> manipulator(autoLane()->createManipulatorFor(tool, UPoint(c.x, rowOf(c.value))));
        tool->release();
        ASSERT_NE(manipulator.get(), nullptr) << c.tool << " at " << c.x;
        EXPECT_EQ(manipulator->getHookCount(), c.hooks) << c.tool << " at " << c.x;
    }
}

// While the stopped transport stands in edit mode, the song position goes to the earliest
// moved point when the drag ends; drawing, or a transport out of edit mode, leaves it.
TEST_F(AutoLaneTest, MovedPointsTakeTheSongPositionInEditMode) {
    struct Case {
        bool editMode;
        const char* tool;
        double position;
    };
    const Case cases[] {
        { true, "select", 25.0 },
        { false, "select", 3.0 },
        { true, "draw", 3.0 },
    };
    for (const Case& c : cases) {
        MAutoListNode* points = automation->getPointList();
        for (int i = points->getEventCount() - 1; i >= 0; --i) {
            MEvent* old = points->getEventAt(i);
            points->removeEvent(old);
            old->release();
        }
        addPoints(volumeTag, { { 20.0, 0.5f }, { 40.0, 0.5f } });
        list->getSelection()->removeAll();
        for (int i = 0; i < points->getEventCount(); ++i) list->getSelection()->add(points->getEventAt(i));
        list->getSelection()->changeDone();
        settle();
        TrackViewTest::device->getParameter(TransportDevice::tagEditMode)->setValue(c.editMode ? 1 : 0);
        TrackViewTest::device->setPosition(TTime(TTimeDomain(), 3.0));
        settle();
        if (std::string(c.tool) == "draw")
            useTool(new GDrawTool);
        else
            useTool(new GSelectTool);
        const int row = rowOf(0.5f);
        if (std::string(c.tool) == "draw")
            gesture({ at(600, rowOf(0.2f)), at(640, rowOf(0.3f)), at(680, rowOf(0.4f)) });
        else
            gesture({ at(200, row), at(225, row), at(250, row) });
        EXPECT_DOUBLE_EQ(TrackViewTest::device->getPosition().getValue(), c.position)
            << c.tool << " edit mode " << c.editMode;
    }
    TrackViewTest::device->getParameter(TransportDevice::tagEditMode)->setValue(0);
}
