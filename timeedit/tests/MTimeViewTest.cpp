// The program's time view over a project's events in a time editor on the
// headless window system, with the transport ticked by a fake clock: the
// play, locate and edit actions on a selection, event-edge neighbours,
// nudging, collecting events in a range and local time conversion.
#include "timeedit/MTimeView.h"

#include "collect/CmArray.h"
#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "engine/MEditContext.h"
#include "engine/tests/TestTree.h"
#include "graphed/GAction.h"
#include "graphed/GCommand.h"
#include "graphed/GCommandManager.h"
#include "gui/application/UKeyCode.h"
#include "testsupport/timeedit/TimeEditorFixture.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTimeScaleSnapValue.h"
#include "transport/TPrerollValue.h"
#include "transport/TTimer.h"
#include "transport/TransportDevice.h"
#include "transport/tests/FakeTimeSource.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A program time view whose selection is a range (for the range cases) or a list.
class ProgramView : public MTimeView {
public:
    ProgramView(const URect& frame, MEditContext* context, bool ranges)
        : MTimeView(frame, context, nullptr), ranges(ranges) { }
    GSelection* createSelection() override {
        return ranges ? new PRangeSelection(this, getVerticalScale()) : MTimeView::createSelection();
    }
    bool ranges { true };
};

class MTimeViewTest : public WindowTest {
protected:
    static constexpr std::int64_t tick { TTimer::tickNanoseconds };

    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(TTimer::setTimeSource(&clock));
        transport = std::make_unique<TGTransport>();
        device = new TransportDevice;
        ASSERT_TRUE(device->activate());
        ASSERT_TRUE(clock.waitForSleeper());
        root.setLength(100.0);
        context.reset(new MEditContext(&root));
        editor = new PTimeEditor(URect(10, 10, 1110, 510), 0);
        editor->setSize(UPoint(1100, 500));
        editor->createTimeScale(URect(0, 40, 1004, 440));
        view = new ProgramView(URect(0, 0, 100, 300), context.get(), true);
        editor->installTimeView(view, URect(0, 0, 1004, 300), 0);
        editor->attachTimeContext();
        editor->show();
        editor->setVisibleRange(seconds(0.0), seconds(10.0), true);
        settle();
    }

    void TearDown() override {
        stopPacing();
        WindowTest::TearDown();
        device->deactivate();
        device->release();
        transport.reset();
        FDependencies::getGlobal()->flushDeferred(nullptr);
        EXPECT_TRUE(TTimer::setTimeSource(nullptr));
    }

    void settle() {
        FDependencies::getGlobal()->flushDeferred(nullptr);
        pump();
    }

    MPartEvent* addEvent(double start, double length) {
        MPartEvent* event = newEvent(start, length);
        root.listNode()->insertEvent(event);
        return event;
    }

    PRangeSelection* range() { return static_cast<PRangeSelection*>(view->getSelection()); }
    void selectRange(double start, double end) { range()->setRange(seconds(start), seconds(end)); }

    int act(const char* category, const char* name, bool query) {
        FSharedHolder<GAction> action(new GAction(category, name));
        FMessage message(query ? GAction::canPerformMessage : GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        return view->handleMessage(&message);
    }

    // The clock moves whenever commands wait, as a running clock would, so a
    // caller waiting for the transport's commands goes on.
    void startPacing() {
        pacing = true;
        pacer = std::thread([this] {
            while (pacing) {
                if (transport->hasPendingCommands()) {
                    clock.advance(tick);
                    clock.waitForSleeper();
                } else {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }
        });
    }
    void stopPacing() {
        if (!pacer.joinable()) return;
        pacing = false;
        pacer.join();
    }
    void ticks(int count) {
        for (int i = 0; i < count; ++i) {
            clock.advance(tick);
            ASSERT_TRUE(clock.waitForSleeper());
        }
    }
    // Performs a transport action with the clock paced, then runs the clock
    // until the transport stopped again; where play began and ended.
    void play(const char* name, double& began, double& ended) {
        startPacing();
        ASSERT_EQ(act(MTimeView::transportCategory, name, false), 1) << name;
        stopPacing();
        // Where the start found the transport: it steps on only once running.
        for (int i = 0; i < 100 && transport->getRunState() < TGTransport::starting; ++i) ticks(1);
        ASSERT_GE(transport->getRunState(), TGTransport::starting) << name;
        began = transport->getPositionSeconds();
        for (int i = 0; i < 3000 && transport->getRunState() != TGTransport::stopped; ++i) ticks(1);
        ASSERT_EQ(transport->getRunState(), TGTransport::stopped) << name;
        ended = transport->getClockPositionSeconds();
    }
    void locateTo(double time) {
        startPacing();
        transport->locate(seconds(time));
        transport->waitForCommands();
        stopPacing();
    }
    void setRolls(bool on, double pre, double post) {
        static_cast<TPrerollValue*>(device->getParameter(TransportDevice::tagPreRoll))->setRawValue(pre);
        static_cast<TPrerollValue*>(device->getParameter(TransportDevice::tagPostRoll))->setRawValue(post);
        if (device->isUsePrePost() != on) device->getParameter(TransportDevice::tagUsePrePost)->setValue(on ? 1 : 0);
        settle();
        ASSERT_EQ(device->isUsePrePost(), on);
    }

    FakeTimeSource clock;
    std::unique_ptr<TGTransport> transport;
    TransportDevice* device { nullptr };
    TestRoot root;
    FSharedHolder<MEditContext> context;
    PTimeEditor* editor { nullptr };
    ProgramView* view { nullptr };
    std::thread pacer;
    std::atomic<bool> pacing { false };
};

TEST_F(MTimeViewTest, PlayActionsPlayAroundTheSelection) {
    struct Case {
        const char* name;
        bool rolls;
        double pre;
        double post;
        double from;
        double to;
    };
    // The selection spans 3 to 6 s.
    const Case cases[] {
        { "Play from Selection Start", false, 0.0, 0.0, 3.0, 5.0 },
        { "Play to Selection End", false, 0.0, 0.0, 4.0, 6.0 },
        { "Play from Selection End", false, 0.0, 0.5, 6.0, 6.5 },
        { "Play to Selection Start", false, 1.0, 0.0, 2.0, 3.0 },
        { "Play Selection Range", false, 1.0, 1.0, 3.0, 6.0 },
        { "Play Selection Range", true, 1.0, 0.5, 2.0, 6.5 },
    };
    selectRange(3.0, 6.0);
    for (const Case& test : cases) {
        setRolls(test.rolls, test.pre, test.post);
        locateTo(0.0);
        EXPECT_EQ(act(MTimeView::transportCategory, test.name, true), 1) << test.name;
        double began = 0.0;
        double ended = 0.0;
        play(test.name, began, ended);
        EXPECT_NEAR(began, test.from, 0.011) << test.name;
        EXPECT_NEAR(ended, test.to, 0.011) << test.name;
    }
}

TEST_F(MTimeViewTest, PlaySelectionRangeWhilePlayingOnlyStops) {
    selectRange(3.0, 6.0);
    startPacing();
    transport->start();
    transport->waitForCommands();
    stopPacing();
    for (int i = 0; i < 100 && transport->getRunState() != TGTransport::running; ++i) ticks(1);
    ASSERT_EQ(transport->getRunState(), TGTransport::running);
    EXPECT_EQ(act(MTimeView::transportCategory, "Play Selection Range", false), 0);
    ticks(1);
    EXPECT_EQ(transport->getRunState(), TGTransport::stopped);
    EXPECT_LT(transport->getAutoStopTime(), 0.0) << "no stop time was armed";
}

TEST_F(MTimeViewTest, ActionsWithoutASelectionAnswerZero) {
    for (const char* name : { "Play from Selection Start", "Play Selection Range", "Locate Selection",
                              "Locators to Selection", "Loop Selection" })
        EXPECT_EQ(act(MTimeView::transportCategory, name, true), 0) << name;
    ProgramView listView(URect(0, 0, 100, 100), context.get(), false);
    TTime reference;
    EXPECT_FALSE(listView.getSelectionReferenceTime(nullptr, reference)) << "an empty list has no reference";
    listView.getSelection()->add(addEvent(2.0, 1.0));
    listView.getSelection()->add(addEvent(4.0, 1.0));
    EXPECT_TRUE(listView.getSelectionReferenceTime(nullptr, reference));
    EXPECT_DOUBLE_EQ(reference.getValue(), 2.0) << "several events: the first one's start";
    editor->setStateFlag(PTimeEditor::ownTimeFlag, true);
    EXPECT_EQ(act(MTimeView::transportCategory, "Locate Selection", true), -1) << "own time";
}

TEST_F(MTimeViewTest, SelectionLocatesTheTransportAndItsLocators) {
    selectRange(3.0, 6.0);
    EXPECT_EQ(act(MTimeView::transportCategory, "Locators to Selection", false), 1);
    EXPECT_DOUBLE_EQ(device->getLeftLocator().getValue(), 3.0);
    EXPECT_DOUBLE_EQ(device->getRightLocator().getValue(), 6.0);
    startPacing();
    EXPECT_EQ(act(MTimeView::transportCategory, "Locate Selection End", false), 1);
    transport->waitForCommands();
    stopPacing();
    EXPECT_DOUBLE_EQ(transport->getPositionSeconds(), 6.0);
    startPacing();
    EXPECT_EQ(act(MTimeView::transportCategory, "Locate Selection Grab", false), 1);
    transport->waitForCommands();
    stopPacing();
    EXPECT_DOUBLE_EQ(transport->getPositionSeconds(), 3.0) << "a range's reference time is its start";
}

TEST_F(MTimeViewTest, LocatingToNeighbourEdgesSkipsTheCursorsColumn) {
    addEvent(1.0, 1.0);
    addEvent(4.0, 1.0);
    struct Case {
        double at;
        bool next;
        double expected;
    };
    // 0.01 s per column: 4.004 s lies in the column of the edge at 4 s.
    const Case cases[] {
        { 2.5, true, 4.0 },  { 2.5, false, 2.0 }, { 4.004, true, 5.0 }, { 4.004, false, 2.0 },
        { 0.0, false, 0.0 }, { 0.5, false, 0.0 }, { 6.0, true, 6.0 },   { 0.5, true, 1.0 },
    };
    for (const Case& test : cases) {
        EXPECT_DOUBLE_EQ(view->findNeighbourEventTime(test.at, test.next), test.expected)
            << test.at << (test.next ? " next" : " previous");
        locateTo(test.at);
        startPacing();
        EXPECT_EQ(act(MTimeView::transportCategory, test.next ? "Locate Next Event" : "Locate Previous Event", false),
                  1);
        transport->waitForCommands();
        stopPacing();
        EXPECT_DOUBLE_EQ(transport->getPositionSeconds(), test.expected) << test.at;
    }
}

TEST_F(MTimeViewTest, NudgingMovesTheRangeBySnapLength) {
    editor->getTimeScale()->getSnapValue()->setValue(2);  // 100 ms in a seconds display
    ASSERT_DOUBLE_EQ(editor->getTimeScale()->getSnapLength(), 0.1);
    struct Case {
        const char* name;
        double start;
        double end;
    };
    const Case cases[] {
        { "Left", 2.9, 5.9 },        { "Right", 3.1, 6.1 },    { "Start Left", 2.9, 6.0 },
        { "Start Right", 3.1, 6.0 }, { "End Left", 3.0, 5.9 }, { "End Right", 3.0, 6.1 },
    };
    for (const Case& test : cases) {
        selectRange(3.0, 6.0);
        FSharedHolder<GAction> action(new GAction("Nudge", test.name));
        EXPECT_EQ(view->nudgeRangeSelection(*action, true), 1) << test.name;
        EXPECT_DOUBLE_EQ(range()->getStart().getValue(), 3.0) << "a query moves nothing";
        EXPECT_EQ(view->nudgeRangeSelection(*action, false), 1) << test.name;
        EXPECT_NEAR(range()->getStart().getValue(), test.start, 1e-9) << test.name;
        EXPECT_NEAR(range()->getEnd().getValue(), test.end, 1e-9) << test.name;
    }
    selectRange(3.0, 6.0);
    FSharedHolder<GAction> other(new GAction("Nudge", "Up"));
    EXPECT_EQ(view->nudgeRangeSelection(*other, false), -1);
}

TEST_F(MTimeViewTest, ARangeCollectsEventsOverlappingByMoreThanHalfAMillisecond) {
    addEvent(1.0, 1.0005);  // overlaps 2 s by 0.0005 s
    MPartEvent* inFront = addEvent(1.0, 1.002);
    MPartEvent* disabled = addEvent(3.0, 1.0);
    disabled->setDisabled(true);
    MPartEvent* inside = addEvent(4.5, 0.25);
    addEvent(4.9995, 1.0);  // overlaps the end by 0.0005 s
    addEvent(7.0, 1.0);
    selectRange(2.0, 5.0);
    CmArray found;
    EXPECT_TRUE(view->collectObjectsInRangeSelection(found));
    ASSERT_EQ(found.getCount(), 2);
    EXPECT_EQ(found.at(0), inFront);
    EXPECT_EQ(found.at(1), inside);
    range()->removeAll();
    CmArray none;
    EXPECT_FALSE(view->collectObjectsInRangeSelection(none));
}

TEST_F(MTimeViewTest, TimesOfAPartConvertThroughItsContext) {
    MPartEvent* part = newPart("Part", 10.0, 4.0);
    root.listNode()->insertEvent(part);
    FSharedHolder<MEditContext> inner(new MEditContext(context.get(), part));
    ProgramView partView(URect(0, 0, 100, 100), inner.get(), true);
    partView.setTimeScale(editor->getTimeScale());
    ASSERT_DOUBLE_EQ(inner->getOrigin().getValue(), 10.0);
    std::int32_t local = 0;
    std::int32_t global = 0;
    partView.timeToPixel(seconds(1.0), local);
    view->timeToPixel(seconds(11.0), global);
    EXPECT_EQ(local, global);
    TTime back;
    partView.pixelToTime(global, back);
    EXPECT_NEAR(back.getValue(), 1.0, 1e-9);
    TTime start;
    EXPECT_TRUE(partView.getStartTime(start));
    EXPECT_DOUBLE_EQ(start.getValue(), 10.0);
    partView.getSelection();
    static_cast<PRangeSelection*>(partView.getSelection())->setRange(seconds(1.0), seconds(2.0));
    TTime end;
    ASSERT_TRUE(partView.getSelectionTimes(nullptr, start, end));
    EXPECT_DOUBLE_EQ(start.getValue(), 11.0);
    EXPECT_DOUBLE_EQ(end.getValue(), 12.0);
    partView.setTimeScale(nullptr);
}

TEST_F(MTimeViewTest, AViewWithoutContextHasNoTimes) {
    MTimeView bare;
    TTime time;
    EXPECT_FALSE(bare.getStartTime(time));
    EXPECT_FALSE(bare.getEndTime(time));
    EXPECT_EQ(bare.createEventAccessor(0), nullptr);
}

TEST_F(MTimeViewTest, SelectionSidesFollowTheEditorCursor) {
    selectRange(3.0, 6.0);
    editor->followPosition(seconds(2.0));
    EXPECT_EQ(act(MTimeView::editCategory, "Left Selection Side to Cursor", false), 2);
    EXPECT_DOUBLE_EQ(range()->getStart().getValue(), 2.0);
    editor->followPosition(seconds(8.0));
    EXPECT_EQ(act(MTimeView::editCategory, "Right Selection Side to Cursor", false), 2);
    EXPECT_DOUBLE_EQ(range()->getEnd().getValue(), 8.0);
    EXPECT_EQ(act(MTimeView::editCategory, "Select from Start to Cursor", false), 2);
    EXPECT_DOUBLE_EQ(range()->getStart().getValue(), 0.0);
    EXPECT_DOUBLE_EQ(range()->getEnd().getValue(), 8.0);
    editor->followPosition(seconds(0.0));
    EXPECT_EQ(act(MTimeView::editCategory, "Select from Start to Cursor", true), -1) << "nothing before 0";
}

TEST_F(MTimeViewTest, ObjectTimesAreLocalToTheView) {
    MPartEvent* event = addEvent(2.0, 1.5);
    FMessage message(MTimeView::objectTimesMessage);
    TTime left;
    TTime right;
    message.addObjectAttribute("Object", event, false);
    message.addObjectAttribute("Left", &left, false);
    message.addObjectAttribute("Right", &right, false);
    EXPECT_EQ(view->handleMessage(&message), 1);
    EXPECT_DOUBLE_EQ(left.getValue(), 2.0);
    EXPECT_DOUBLE_EQ(right.getValue(), 3.5);
    FMessage missing(MTimeView::objectTimesMessage);
    missing.addObjectAttribute("Object", event, false);
    EXPECT_EQ(view->handleMessage(&missing), 0);
}

TEST_F(MTimeViewTest, TheCursorHidesWhileStoppedInEditMode) {
    view->setCursorVisible(true);
    device->getParameter(TransportDevice::tagEditMode)->setValue(1);
    settle();
    ASSERT_TRUE(device->isEditMode());
    view->update(transport.get(), 1);
    EXPECT_FALSE(view->isCursorVisible());
    editor->setAutoScrollSuspended(true);
    view->update(transport.get(), 1);
    EXPECT_TRUE(view->isCursorVisible()) << "suspended autoscroll keeps the cursor";
    editor->setAutoScrollSuspended(false);
    device->getParameter(TransportDevice::tagEditMode)->setValue(0);
    settle();
    view->update(transport.get(), 1);
    EXPECT_TRUE(view->isCursorVisible());
}

TEST(MTimeViewCommandsTest, KeyCommandsCarryTheirDefaultKeys) {
    GCommandManager table;
    ASSERT_TRUE(MTimeView::registerKeyCommands());
    struct Case {
        const char* category;
        const char* name;
        char character;
        std::uint8_t modifiers;
    };
    const Case cases[] {
        { "Edit", "Left Selection Side to Cursor", 'E', 0 },
        { "Edit", "Right Selection Side to Cursor", 'D', 0 },
        { "Transport", "Locators to Selection", 'P', 0 },
        { "Transport", "Locate Selection", 'L', 0 },
        { "Transport", "Loop Selection", 'G', UKeyCode::shiftModifier },
    };
    for (const Case& test : cases) {
        GCommand* command = table.findCommand(test.category, test.name);
        ASSERT_NE(command, nullptr) << test.name;
        ASSERT_EQ(command->getKeyCount(), 1) << test.name;
        EXPECT_EQ(command->getKeyAt(0).getCharacter(), test.character) << test.name;
        EXPECT_EQ(command->getKeyAt(0).getModifiers(), test.modifiers) << test.name;
    }
    GCommand* unbound = table.findCommand("Edit", "Select from Cursor to End");
    ASSERT_NE(unbound, nullptr);
    EXPECT_EQ(unbound->getKeyCount(), 0);
}

}  // namespace
