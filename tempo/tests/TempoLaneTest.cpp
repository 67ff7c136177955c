// The tempo lane and the tempo ruler in a time editor on the headless window
// system: 1000 pixels for 0 to 100 s, a lane 300 pixels high.

#include "collect/CmText.h"
#include "collect/FDependencies.h"
#include "collect/FSharedHolder.h"
#include "engine/MEditContext.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GDirectManipulator.h"
#include "graphed/GDrawTool.h"
#include "graphed/GSelectTool.h"
#include "gui/dragdrop/UDragPack.h"
#include "gui/values/UFloatValue.h"
#include "gui/values/UIntValue.h"
#include "platform/win/Keys.h"
#include "tempo/MTempoAccessor.h"
#include "tempo/MTempoEvent.h"
#include "tempo/PTempoScale.h"
#include "tempo/PTempoTrack.h"
#include "tempo/PTempoViewer.h"
#include "testsupport/gui/WindowFixture.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTimeScale.h"
#include "transport/TGTransport.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoTrack.h"
#include "transport/TTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

TEST(TempoLaneMapping, YGivesTempoInStepsOfTheLanesResolution) {
    struct Case {
        int height;
        int y;
        double tempo;
    };
    for (const Case& check : {
             Case { 300, 180, 120.0 },  // 1 px per BPM: steps of 5
             Case { 300, 178, 120.0 }, Case { 300, 300, 1.0 },  // the bottom gives the slowest tempo, not 0
             Case { 600, 361, 120.0 },  // 2 px per BPM: whole numbers
             Case { 600, 359, 121.0 }, Case { 30000, 17999, 120.02 },  // 100 px per BPM: steps of 0.02
             Case { 30000, 17998, 120.02 }, Case { 30300, 18179, 120.01 },  // more than 100: steps of 0.01
             Case { 150, 89, 120.0 },  // half a pixel per BPM: multiples of 5
             Case { 150, 87, 125.0 }, Case { 150, 150, 1.0 }, Case { 300, -30, 330.0 },  // no upper limit above the top
         }) {
        EXPECT_NEAR(PTempoViewer::yToTempo(check.y, check.height), check.tempo, 1e-9)
            << check.height << " px, y " << check.y;
    }
    EXPECT_EQ(PTempoViewer::tempoToY(120.0, 300), 180);
    EXPECT_EQ(PTempoViewer::tempoToY(300.0, 300), 0);
}

TEST(TempoRulerSteps, TheLabelsNeverOverlap) {
    struct Case {
        int height;
        int labelHeight;
        int step;
    };
    for (const Case& check : { Case { 300, 12, 30 }, Case { 3000, 12, 2 }, Case { 6000, 12, 1 }, Case { 1000, 12, 10 },
                               Case { 1500, 12, 5 } })
        EXPECT_EQ(PTempoScale::stepFor(check.height, check.labelHeight), check.step) << check.height;
}

class TempoLaneTest : public WindowTest {
protected:
    static constexpr int laneHeight { 300 };

    void SetUp() override {
        WindowTest::SetUp();
        transport = std::make_unique<TGTransport>();
        root.reset(new MRoot("Song"));
        root->setLength(100.0);
        node.reset(PTempoTrack::createForRoot(root.get()));
        context.reset(new MEditContext(root.get(), node.get()));
        editor = new PTimeEditor(URect(10, 10, 1110, 410), 0);
        editor->setSize(UPoint(1100, 400));
        editor->createTimeScale(URect(0, 40, 1004, 40 + laneHeight));
        lane = new PTempoViewer(URect(0, 0, 100, laneHeight), context.get());
        editor->installTimeView(lane, URect(0, 0, 1004, laneHeight), 0);
        editor->attachTimeContext();
        lane->setCurveValue(curve.get());
        lane->setInsertCurveValue(insertCurve.get());
        lane->setTempoValue(tempo.get());
        editor->show();
        editor->setVisibleRange(TTime(TTimeDomain(), 0.0), TTime(TTimeDomain(), 100.0), true);
        lane->fitWidthToTimeRange();
        settle();
    }
    void TearDown() override {
        backend->releaseKey(win::VK_MENU);
        WindowTest::TearDown();
        context.reset();
        node.reset();
        root.reset();
        transport.reset();
        FDependencies::getGlobal()->flushDeferred(nullptr);
    }
    void settle() {
        FDependencies::getGlobal()->flushDeferred(nullptr);
        pump();
    }
    int x(double seconds) const {
        std::int32_t column = 0;
        lane->timeToPixel(TTime(TTimeDomain(), seconds), column);
        return column;
    }
    static int y(double bpm) { return PTempoViewer::tempoToY(bpm, laneHeight); }
    UPoint screen(int laneX, int laneY) const {
        UPoint point(laneX, laneY);
        lane->localToScreen(point);
        return point;
    }
    void add(double ticks, float bpm, int kind) {
        auto* event = new MTempoEvent(ticks, bpm, kind);
        MTempoAccessor writer(node.get(), MAccessor::writeMode);
        ASSERT_TRUE(writer.insert(event));
    }
    // "ticks:bpm/kind" of every event, selected ones marked with "*".
    std::string events() const {
        std::string text;
        for (int index = 0; index < node->getEventCount(); ++index) {
            MTempoEvent* event = node->eventAt(index);
            text += std::to_string(std::lround(event->getStart())) + ":" +
                    std::to_string(std::lround(event->getTempo())) + "/" + std::to_string(event->getKind()) +
                    (event->isSelected() ? "*" : "") + " ";
        }
        return text;
    }
    std::string undoTitle() const {
        GAction* top = root->getHistory()->peekUndo();
        return top ? top->getTitle().getChars() : "";
    }
    void press(GTool* tool, const UPoint& point) {
        FSharedHolder<GManipulator> manipulator(lane->createManipulatorFor(tool, point));
        settle();
    }
    void select(std::initializer_list<int> indices) {
        lane->selectAll(false);
        for (int index : indices) lane->selectObject(node->eventAt(index), true);
        lane->showSelection(lane->getSelection());
        lane->refreshControls();
    }

    std::unique_ptr<TGTransport> transport;
    FSharedHolder<MRoot> root;
    FSharedHolder<PTempoTrack> node;
    FSharedHolder<MEditContext> context;
    FSharedHolder<UIntValue> curve { new UIntValue(0, 1) };
    FSharedHolder<UIntValue> insertCurve { new UIntValue(0, 1) };
    FSharedHolder<UFloatValue> tempo { new UFloatValue(1.0f, 300.0f) };
    FSharedHolder<GSelectTool> selectTool { new GSelectTool };
    FSharedHolder<GDrawTool> drawTool { new GDrawTool };
    PTimeEditor* editor { nullptr };
    PTempoViewer* lane { nullptr };
};

TEST_F(TempoLaneTest, AltClickInsertsOneEventUndoneAsInsertTempo) {
    ASSERT_EQ(lane->getHeight(), laneHeight);
    EXPECT_EQ(y(120), 180);
    insertCurve->setValue(MTempoEvent::rampKind);
    backend->pressKey(win::VK_MENU);
    pump();
    press(selectTool.get(), UPoint(x(10.0), y(90)));
    // 10 s at 120 BPM are 20 beats.
    EXPECT_EQ(events(), "0:120/0 9600:90/1* ");
    EXPECT_EQ(undoTitle(), "Insert Tempo");
    EXPECT_EQ(root->getHistory()->getUndoCount(), 1);
    root->getHistory()->undo();
    settle();
    EXPECT_EQ(events(), "0:120/0 ");
    EXPECT_EQ(root->getTempoTrack()->getEntryCount(), 1);
}

TEST_F(TempoLaneTest, AClickOnAJumpOrARampSelectsItsTwoEvents) {
    add(9600, 90, MTempoEvent::jumpKind);
    add(19200, 150, MTempoEvent::rampKind);
    settle();
    // The horizontal part of the jump into the second event: 120 BPM from 0 to 10 s.
    press(selectTool.get(), UPoint(x(5.0), y(120)));
    EXPECT_EQ(events(), "0:120/0* 9600:90/0* 19200:150/1 ");
    // Its vertical part, at 10 s between 120 and 90.
    select({});
    press(selectTool.get(), UPoint(x(10.0) - 1, y(105)));
    EXPECT_EQ(events(), "0:120/0* 9600:90/0* 19200:150/1 ");
    // The ramp from 90 to 150 BPM, on its curve halfway.
    const double middle = root->getTempoTrack()->ticksToSeconds(14400);
    press(selectTool.get(), UPoint(x(middle), y(120)));
    EXPECT_EQ(events(), "0:120/0 9600:90/0* 19200:150/1* ");
    // Far from the curve: nothing.
    select({});
    press(selectTool.get(), UPoint(x(5.0), y(250)));
    EXPECT_EQ(events(), "0:120/0 9600:90/0 19200:150/1 ");
    EXPECT_EQ(root->getHistory()->getUndoCount(), 0);
}

TEST_F(TempoLaneTest, ASlowStrokeLeavesOneEventPerEightPixelsAndUndoesAsOne) {
    const int start = x(30.0);
    FSharedHolder<GManipulator> stroke(lane->createManipulatorFor(drawTool.get(), UPoint(start, y(120))));
    ASSERT_TRUE(dynamic_cast<GDirectManipulator*>(stroke.get()));
    stroke->notifyPhase(UPoint(start, y(120)), GManipulator::phaseBegin, false);
    lane->trackObject(stroke.get(), UPoint(start, y(120)));
    for (int column = start + 1; column <= start + 80; ++column) {
        stroke->notifyPhase(UPoint(column, y(120)), GManipulator::phaseMove, false);
        lane->trackObject(stroke.get(), UPoint(column, y(120)));
    }
    stroke->notifyPhase(UPoint(start + 80, y(120)), GManipulator::phaseEnd, false);
    lane->trackObject(stroke.get(), UPoint(start + 80, y(120)));
    settle();
    ASSERT_EQ(node->getEventCount(), 12) << events();
    for (int index = 2; index < node->getEventCount(); ++index) {
        const int gap = x(root->getTempoTrack()->ticksToSeconds(node->eventAt(index)->getStart())) -
                        x(root->getTempoTrack()->ticksToSeconds(node->eventAt(index - 1)->getStart()));
        EXPECT_GE(gap, 1) << index;
        if (index < node->getEventCount() - 1) {
            EXPECT_EQ(gap, 8) << index;
        }
    }
    EXPECT_EQ(root->getHistory()->getUndoCount(), 1);
    EXPECT_EQ(undoTitle(), "Insert Tempi");
    root->getHistory()->undo();
    settle();
    EXPECT_EQ(events(), "0:120/0 ");
}

TEST_F(TempoLaneTest, RampOnARunOfSelectedEvents) {
    add(9600, 90, 0);
    add(19200, 150, 0);
    add(28800, 60, 1);
    settle();
    // Showing the last event's kind is no choice: the run keeps its kinds.
    select({ 1, 2, 3 });
    settle();
    EXPECT_EQ(curve->getValue(), MTempoEvent::rampKind);
    EXPECT_EQ(events(), "0:120/0 9600:90/0* 19200:150/0* 28800:60/1* ");
    EXPECT_EQ(root->getHistory()->getUndoCount(), 0);
    curve->setValue(MTempoEvent::jumpKind);
    settle();
    EXPECT_EQ(events(), "0:120/0 9600:90/0* 19200:150/0* 28800:60/0* ");
    select({ 1, 2, 3 });
    EXPECT_TRUE(curve->isEnabled());
    curve->setValue(MTempoEvent::rampKind);
    settle();
    EXPECT_EQ(events(), "0:120/0 9600:90/0* 19200:150/1* 28800:60/1* ");
    EXPECT_EQ(undoTitle(), "Set Tempo Kind");
    EXPECT_EQ(insertCurve->getValue(), MTempoEvent::rampKind);
    select({ 1, 3 });
    EXPECT_FALSE(curve->isEnabled()) << "a gap";
    select({ 1, 3, 2 });
    EXPECT_FALSE(curve->isEnabled()) << "the middle one selected last";
    select({ 2 });
    EXPECT_FALSE(curve->isEnabled());
    EXPECT_TRUE(tempo->isEnabled());
    EXPECT_FLOAT_EQ(tempo->getFloat(), 150.0f);
    tempo->setFloat(100.0f);
    settle();
    EXPECT_EQ(events(), "0:120/0 9600:90/0 19200:100/1* 28800:60/1 ");
    EXPECT_EQ(undoTitle(), "Set Tempo");
}

TEST_F(TempoLaneTest, WithTheTempoTrackOffADragSetsTheFixedTempo) {
    add(9600, 90, 0);
    root->getTempoTrack()->setFixedMode(true);
    settle();
    FSharedHolder<GManipulator> drag(lane->createManipulatorFor(selectTool.get(), UPoint(x(50.0), y(100))));
    ASSERT_TRUE(dynamic_cast<GDirectManipulator*>(drag.get()));
    lane->trackObject(drag.get(), UPoint(x(50.0), y(100)));
    lane->trackObject(drag.get(), UPoint(x(60.0), y(75)));
    EXPECT_FLOAT_EQ(root->getTempoTrack()->getFixedTempo(), 75.0f);
    EXPECT_EQ(events(), "0:120/0 9600:90/0 ");
    lane->refreshControls();
    EXPECT_TRUE(tempo->isEnabled());
    EXPECT_FALSE(curve->isEnabled());
    EXPECT_FLOAT_EQ(tempo->getFloat(), 75.0f);
    // Alt-clicks insert nothing at a fixed tempo.
    backend->pressKey(win::VK_MENU);
    pump();
    press(selectTool.get(), UPoint(x(20.0), y(200)));
    EXPECT_EQ(node->getEventCount(), 2);
}

TEST_F(TempoLaneTest, TheEventAnAltPressInsertsFollowsTheMouseUntilItIsLetGo) {
    lane->setTool(selectTool.get());
    const UPoint from = screen(x(10.0), y(90));
    const UPoint to = screen(x(20.0), y(150));
    backend->pressKey(win::VK_MENU);
    pump();
    backend->moveMouse({ from.x, from.y });
    backend->pressButton(win::MouseButton::left, ms);
    backend->moveMouse({ from.x + 10, from.y }, 10 * ms);
    // Alt let go before the drop: the new event moves rather than being copied.
    backend->releaseKey(win::VK_MENU, false, 15 * ms);
    backend->moveMouse({ to.x, to.y }, 20 * ms);
    backend->moveMouse({ to.x, to.y }, 30 * ms);
    backend->releaseButton(win::MouseButton::left, 40 * ms);
    runFor(300 * ms);
    settle();
    // The move is 10 s on the curve the new event made: 20 beats at 120 BPM,
    // then 15 at its 90 BPM.
    EXPECT_EQ(events(), "0:120/0 16800:150/0* ");
    EXPECT_EQ(root->getHistory()->getUndoCount(), 2);
    root->getHistory()->undo();
    settle();
    EXPECT_EQ(events(), "0:120/0 9600:90/0* ");
    EXPECT_EQ(undoTitle(), "Insert Tempo");
}

TEST_F(TempoLaneTest, ThePointerShowsItsTempoInTheTextAndTheDisplay) {
    FSharedHolder<UIntValue> display(new UIntValue(1, 300));
    lane->setTempoDisplay(display.get());
    struct Case {
        int y;
        const char* tail;
        int shown;
    };
    for (const Case& check : { Case { y(120), " / 120.00 bpm", 120 }, Case { y(90), " / 90.00 bpm", 90 },
                               Case { 0, " / 300.00 bpm", 300 }, Case { laneHeight, " / 1.00 bpm", 1 } }) {
        CmText text;
        ASSERT_TRUE(lane->getPositionText(UPoint(x(10.0), check.y), 0, text));
        const std::string shown = text.getChars();
        ASSERT_GT(shown.size(), std::string(check.tail).size()) << shown;
        EXPECT_EQ(shown.substr(shown.size() - std::string(check.tail).size()), check.tail) << shown;
        lane->mouseMoved(UPoint(x(10.0), check.y));
        EXPECT_TRUE(display->isEnabled());
        EXPECT_EQ(display->getValue(), check.shown) << check.y;
    }
    lane->mouseExited(UPoint(x(10.0), -5));
    EXPECT_FALSE(display->isEnabled());
}

TEST_F(TempoLaneTest, AStrokeShowsItsTextFeedbackAndTempo) {
    FSharedHolder<UIntValue> display(new UIntValue(1, 300));
    lane->setTempoDisplay(display.get());
    display->setEnabled(false);
    const int start = x(30.0);
    FSharedHolder<GManipulator> stroke(lane->createManipulatorFor(drawTool.get(), UPoint(start, y(120))));
    stroke->notifyPhase(UPoint(start, y(120)), GManipulator::phaseBegin, false);
    lane->trackObject(stroke.get(), UPoint(start, y(120)));
    EXPECT_EQ(stroke->getHookCount(), 1);
    stroke->notifyPhase(UPoint(start + 20, y(60)), GManipulator::phaseMove, false);
    lane->trackObject(stroke.get(), UPoint(start + 20, y(60)));
    EXPECT_TRUE(display->isEnabled());
    EXPECT_EQ(display->getValue(), 60);
    stroke->notifyPhase(UPoint(start + 20, y(60)), GManipulator::phaseEnd, false);
    lane->trackObject(stroke.get(), UPoint(start + 20, y(60)));
    settle();
    EXPECT_EQ(undoTitle(), "Insert Tempi");
}

TEST_F(TempoLaneTest, DropsSnapToTheLanesTimeOnlyWhenTheyComeFromElsewhere) {
    add(9600, 90, 0);
    settle();
    select({ 1 });
    // In bars at 120 BPM in 4/4 a bar is 2 s, 20 pixels.
    editor->getTimeScale()->setDisplayDomain(TTimeDomain(root->getTempoTrack(), root->getSignatureTrack()));
    // An event of another lane's, selected there.
    FSharedHolder<MTempoEvent> foreignObject(new MTempoEvent(0.0, 100.0f, 0));
    FSharedHolder<UDragPack> foreign(new UDragPack(foreignObject.get(), nullptr, GSelectTool::dragOptions));
    FSharedHolder<UDragPack> own(new UDragPack(lane->getSelection(), lane, GSelectTool::dragOptions));
    struct Case {
        bool snap;
        UDragPack* pack;
        UPoint point;
        int expectedX;
    };
    const int origin = x(0.0);
    for (const Case& check : {
             Case { false, foreign.get(), UPoint(-5, 100), 0 },  // never left of the start
             Case { false, foreign.get(), UPoint(origin + 33, 100), origin + 33 },
             Case { true, foreign.get(), UPoint(origin + 33, 100), origin + 40 },  // to the nearest bar
             Case { true, foreign.get(), UPoint(origin + 29, 100), origin + 20 },
             Case { true, foreign.get(), UPoint(-5, 100), origin },
         }) {
        editor->getSnapValue()->setValue(check.snap ? 1 : 0);
        UPoint point = check.point;
        lane->constrainPoint(point, check.pack);
        EXPECT_EQ(point.x, check.expectedX) << check.snap << " " << check.point.x;
        EXPECT_EQ(point.y, check.point.y);
    }
    // The lane's own events keep to whole tempo steps as the event viewer moves them.
    editor->getSnapValue()->setValue(0);
    UPoint point(origin + 33, y(120) + 2);
    lane->constrainPoint(point, own.get());
    EXPECT_EQ(point.x, origin + 33);
    EXPECT_EQ(point.y, y(120));
    // At a fixed tempo nothing is snapped.
    root->getTempoTrack()->setFixedMode(true);
    editor->getSnapValue()->setValue(1);
    point = UPoint(-5, 100);
    lane->constrainPoint(point, foreign.get());
    EXPECT_EQ(point, UPoint(-5, 100));
}

}  // namespace
