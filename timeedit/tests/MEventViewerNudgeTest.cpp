// Nudging and sizing the selected events of an event viewer, and walking
// the selection with the arrow keys: every change is one undo step, locked
// events and the events' size limits are kept.
#include "timeedit/MEventViewer.h"

#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "graphed/GAction.h"
#include "graphed/GEditor.h"
#include "gui/application/UController.h"
#include "gui/geometry/URect.h"
#include "timeedit/PSnapper.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/tests/EventViewerFixture.h"
#include "transport/TTempoTrack.h"
#include "transport/TTime.h"

#include <memory>
#include <sstream>
#include <vector>

namespace {

class MEventViewerNudgeTest : public EventViewerTest {
protected:
    void SetUp() override {
        EventViewerTest::SetUp();
        viewer->setViewFlag(MEventViewer::nudgeEnabledFlag, true);
    }
    // Start, length and offset of a note.
    static std::string placeOf(const MEvent* note) {
        std::ostringstream out;
        out << note->getStart() << "+" << note->getLength() << " o" << note->getOffset();
        return out.str();
    }
    int nudge(const char* name, bool query = false) {
        FSharedHolder<GAction> action(new GAction("Nudge", name));
        return act(name, query, action.get());
    }
    // Acts with the action, which the caller hands over.
    int actWith(const char* name, bool query, GAction* given) {
        FSharedHolder<GAction> action(given);
        return act(name, query, action.get());
    }
    int arrow(std::int32_t direction, bool shift) {
        FMessage message(GEditor::navigationMessage);
        message.addIntAttribute(GEditor::directionAttribute, direction);
        message.addIntAttribute(GEditor::modifiersAttribute, shift ? UController::shiftBit : 0);
        const int answer = viewer->handleMessage(&message);
        settle();
        return answer;
    }
    std::vector<int> selectedIndexes(const std::vector<NoteEvent*>& notes) const {
        std::vector<int> out;
        for (std::size_t i = 0; i < notes.size(); ++i)
            if (notes[i]->isSelected()) out.push_back(static_cast<int>(i));
        return out;
    }
    GAction* sizeAction(MEvent* object, int leftPixels, int rightPixels, bool selection, int alternative) {
        URect old;
        viewer->getEventRect(object, old);
        URect moved(old.left + leftPixels, old.top, old.right + rightPixels, old.bottom);
        GAction* action = newAction("Size");
        action->addObjectAttribute("Object", object, true);
        action->addObjectAttribute("OldSize", new URect(old), true);
        action->addObjectAttribute("NewSize", new URect(moved), true);
        action->addIntAttribute("SizeSelection", selection ? 1 : 0);
        action->addIntAttribute("Alternative", alternative);
        return action;
    }
    // Performs and checks one undo step that undo takes back and redo brings again.
    void expectOneStep(const std::string& before, int undos, const char* title, const std::string& label) {
        EXPECT_EQ(undoCount(), undos + 1) << label;
        EXPECT_EQ(undoTitle(), title) << label;
        const std::string after = dump();
        undo();
        EXPECT_EQ(dump(), before) << label << ": undo";
        redo();
        EXPECT_EQ(dump(), after) << label << ": redo";
    }
};

TEST_F(MEventViewerNudgeTest, NudgesMoveOrResizeByOneGridStepKeepingLocksAndLimits) {
    ASSERT_DOUBLE_EQ(editor->getTimeScale()->getSnapLength(), 1.0) << "the seconds grid starts at one second";
    struct Case {
        const char* label;
        const char* name;
        double start;
        double length;
        std::uint16_t lock;
        std::uint32_t flags;
        const char* expected;  // start+length offset
    };
    const Case cases[] {
        { "right", "Right", 2.0, 1.0, 0, 0, "3+1 o5" },
        { "left near the start stops at it", "Left", 0.4, 1.0, 0, 0, "0+1 o5" },
        { "start left keeps the content", "Start Left", 2.0, 1.0, 0, 0, "1+2 o4" },
        { "start left moving the content", "Start Left", 2.0, 1.0, 0, MEventViewer::sizeMovesFlag, "1+2 o5" },
        { "end right", "End Right", 2.0, 1.0, 0, 0, "2+2 o5" },
        { "end left", "End Left", 2.0, 1.5, 0, 0, "2+0.5 o5" },
        { "end left at the shortest length", "End Left", 2.0, 0.0001, 0, 0, "2+0.0001 o5" },
        { "start right stops at the end", "Start Right", 2.0, 0.5, 0, 0, "2.5+0 o5.5" },
        { "size lock", "End Right", 2.0, 1.0, MEvent::sizeLockedFlag, 0, "2+1 o5" },
        { "position lock, size commands", "End Right", 2.0, 1.0, MEvent::positionLockedFlag, 0, "2+2 o5" },
        { "position lock, move commands", "End Right", 2.0, 1.0, MEvent::positionLockedFlag,
          MEventViewer::sizeMovesFlag, "2+1 o5" },
        { "position lock, move", "Right", 2.0, 1.0, MEvent::positionLockedFlag, 0, "2+1 o5" },
        { "no extent: no resizing", "End Right", 2.0, 1.0, 0, MEventViewer::noExtentFlag, "2+1 o5" },
        { "no extent: moves", "Right", 2.0, 1.0, 0, MEventViewer::noExtentFlag, "3+1 o5" },
    };
    for (const Case& c : cases) {
        NoteEvent* note = addNote(c.start, c.length);
        note->setOffset(5.0);
        if (c.lock) note->setFlag(c.lock, true);
        viewer->setViewFlags(MEventViewer::nudgeEnabledFlag | c.flags);
        selectNotes({ note });
        const std::string before = dump();
        const int undos = undoCount();
        EXPECT_EQ(nudge(c.name), 1) << c.label;
        EXPECT_EQ(placeOf(note), c.expected) << c.label;
        if (dump() != before)
            expectOneStep(before, undos, "Nudge", c.label);
        else
            EXPECT_EQ(undoCount(), undos) << c.label << ": an unchanged nudge leaves no step";
        root.listNode()->removeEvent(note);
        note->release();
        viewer->markSelectionStale();
    }
}

TEST_F(MEventViewerNudgeTest, ALeftNudgeAtTheViewStartChangesNothingButLockedEventsDoNotHoldItBack) {
    NoteEvent* first = addNote(0.0, 1.0);
    NoteEvent* later = addNote(5.0, 1.0);
    selectNotes({ first, later });
    const std::string before = dump();
    EXPECT_EQ(nudge("Left"), -1);
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(undoCount(), 0);
    first->setFlag(MEvent::positionLockedFlag, true);
    EXPECT_EQ(nudge("Left"), 1);
    EXPECT_EQ(placeOf(first), "0+1 o0");
    EXPECT_EQ(placeOf(later), "4+1 o0");
    EXPECT_EQ(undoCount(), 1);
}

TEST_F(MEventViewerNudgeTest, NudgesNeedTheSwitchAndAQueryIsNotAnswered) {
    NoteEvent* note = addNote(2.0, 1.0);
    selectNotes({ note });
    EXPECT_EQ(nudge("Right", true), -1);
    viewer->setViewFlag(MEventViewer::nudgeEnabledFlag, false);
    EXPECT_EQ(nudge("Right"), 0);
    EXPECT_EQ(placeOf(note), "2+1 o0");
}

TEST_F(MEventViewerNudgeTest, OnABarsAndBeatsScaleRightMovesByOneGridUnitAcrossATempoChange) {
    PTimeScale* scale = editor->getTimeScale();
    const TTimeDomain musical(root.getTempoTrack(), root.getSignatureTrack());
    scale->setDisplayDomain(musical);
    const double step = scale->getSnapLength();
    ASSERT_GT(step, 0.0);
    root.getTempoTrack()->insertStepTempo(60.0f, context->secondsToTicks(4.0));
    NoteEvent* before = addNote(1.0, 1.0);
    NoteEvent* after = addNote(6.0, 1.0);
    selectNotes({ before, after });
    const double beforeTicks = TTime(TTimeDomain(), 1.0).getValueIn(musical);
    const double afterTicks = TTime(TTimeDomain(), 6.0).getValueIn(musical);
    EXPECT_EQ(nudge("Right"), 1);
    EXPECT_NEAR(TTime(TTimeDomain(), before->getStart()).getValueIn(musical) - beforeTicks, step, 1e-6);
    EXPECT_NEAR(TTime(TTimeDomain(), after->getStart()).getValueIn(musical) - afterTicks, step, 1e-6);
    EXPECT_NEAR(after->getStart() - 6.0, 2.0 * (before->getStart() - 1.0), 1e-9) << "half the tempo, twice the seconds";
    EXPECT_EQ(undoTitle(), "Nudge");
}

TEST_F(MEventViewerNudgeTest, SizeMovesTheDraggedEdgeOfTheSelectionWithinEveryEventsLimits) {
    struct Case {
        const char* label;
        int left;
        int right;
        bool selection;
        int alternative;
        std::uint32_t flags;
        double otherStart;
        const char* object;
        const char* other;
    };
    // 10 pixels a second; the object is at 2-4 s, the other note 2 s long, offsets 5.
    const Case cases[] {
        { "end of both", 0, 10, true, 0, 0, 5.0, "2+3 o5", "5+3 o5" },
        { "end of the object only", 0, 10, false, 0, 0, 5.0, "2+3 o5", "5+2 o5" },
        { "start limited by the object's start limit", -30, 0, true, 0, 0, 5.0, "0+4 o3", "3+4 o3" },
        { "start limited by the other's start limit", -30, 0, true, 0, 0, 1.0, "1+3 o4", "0+3 o4" },
        { "start, move commands by the alternative", -10, 0, true, 1, 0, 5.0, "1+3 o5", "4+3 o5" },
        { "start, alternative back to size commands", -10, 0, true, 1, MEventViewer::sizeMovesFlag, 5.0, "1+3 o4",
          "4+3 o4" },
        { "end limited by the shortest length", 0, -30, true, 0, 0, 5.0, "2+0.0001 o5", "5+0.0001 o5" },
    };
    for (const Case& c : cases) {
        NoteEvent* object = addNote(2.0, 2.0);
        NoteEvent* other = addNote(c.otherStart, 2.0);
        object->setOffset(5.0);
        other->setOffset(5.0);
        viewer->setViewFlags(MEventViewer::nudgeEnabledFlag | c.flags);
        selectNotes({ object, other });
        const std::string before = dump();
        const int undos = undoCount();
        GAction* action = sizeAction(object, c.left, c.right, c.selection, c.alternative);
        EXPECT_EQ(act("Size", false, action), 1) << c.label;
        EXPECT_EQ(placeOf(object), c.object) << c.label;
        EXPECT_EQ(placeOf(other), c.other) << c.label;
        EXPECT_EQ(action->getObjectAttribute("Object"), nullptr) << c.label;
        EXPECT_EQ(action->getObjectAttribute("NewSize"), nullptr) << c.label;
        action->release();
        expectOneStep(before, undos, "Size Events", c.label);
        for (NoteEvent* note : { object, other }) {
            root.listNode()->removeEvent(note);
            note->release();
        }
        viewer->markSelectionStale();
    }
}

// Stands in for audio edit methods: every asked time moves half a second later.
class CrossingHandler : public NoteEditHandler {
public:
    bool adjustTime(MContext*, MEvent*, double& time) override {
        asked.push_back(time);
        time += 0.5;
        return true;
    }
    std::vector<double> asked;
};

TEST_F(MEventViewerNudgeTest, SizingSeveralEventsAsksTheEditMethodsForZeroCrossings) {
    struct Case {
        const char* label;
        bool switchOn;
        bool selection;
        int alternative;
        std::vector<double> asked;
        const char* object;
        const char* other;
    };
    // The object at 2-4 s and the other at 5-7 s; their ends move 1 s later.
    const Case cases[] {
        { "two events, size mode", true, true, 0, { 5.0, 8.0 }, "2+3.5 o0", "5+3.5 o0" },
        { "one event", true, false, 0, {}, "2+3 o0", "5+2 o0" },
        { "move mode", true, true, 1, {}, "2+3 o-1", "5+3 o-1" },
        { "switch off", false, true, 0, {}, "2+3 o0", "5+3 o0" },
    };
    const bool wasOn = PSnapper::isSnapToZeroCrossing();
    for (const Case& c : cases) {
        auto handler = std::make_unique<CrossingHandler>();
        CrossingHandler* asking = handler.get();
        context->setEditHandler(std::move(handler));
        PSnapper::setSnapToZeroCrossing(c.switchOn);
        NoteEvent* object = addNote(2.0, 2.0);
        NoteEvent* other = addNote(5.0, 2.0);
        selectNotes({ object, other });
        EXPECT_EQ(actWith("Size", false, sizeAction(object, 0, 10, c.selection, c.alternative)), 1) << c.label;
        EXPECT_EQ(asking->asked, c.asked) << c.label;
        EXPECT_EQ(placeOf(object), c.object) << c.label;
        EXPECT_EQ(placeOf(other), c.other) << c.label;
        for (NoteEvent* note : { object, other }) {
            root.listNode()->removeEvent(note);
            note->release();
        }
        viewer->markSelectionStale();
    }
    PSnapper::setSnapToZeroCrossing(wasOn);
}

TEST_F(MEventViewerNudgeTest, SizeWithoutSelectionOrChangeDoesNothing) {
    NoteEvent* note = addNote(2.0, 2.0);
    EXPECT_EQ(actWith("Size", false, sizeAction(note, 0, 10, true, 0)), 0) << "nothing selected";
    selectNotes({ note });
    EXPECT_EQ(actWith("Size", false, sizeAction(note, 0, 0, true, 0)), 0) << "edges unchanged";
    EXPECT_EQ(actWith("Size", true, sizeAction(note, 0, 10, true, 0)), -1) << "query";
    EXPECT_EQ(undoCount(), 0);
    EXPECT_EQ(placeOf(note), "2+2 o0");
}

TEST_F(MEventViewerNudgeTest, LeftAndRightWalkTheSelectionAndShiftExtendsIt) {
    std::vector<NoteEvent*> notes;
    for (double start : { 1.0, 3.0, 5.0, 7.0, 9.0 }) notes.push_back(addNote(start, 1.0));
    struct Step {
        std::int32_t direction;
        bool shift;
        std::vector<int> selected;
    };
    const Step steps[] {
        { PTimeView::rightDirection, false, { 0 } },  // nothing selected: the first
        { PTimeView::leftDirection, false, { 0 } },  // at the first: stays
        { PTimeView::rightDirection, false, { 1 } },
        { PTimeView::rightDirection, true, { 1, 2 } },
        { PTimeView::rightDirection, true, { 1, 2, 3 } },
        { PTimeView::rightDirection, true, { 1, 2, 3, 4 } },
        { PTimeView::rightDirection, true, { 1, 2, 3, 4 } },  // at the last: nothing more
        { PTimeView::leftDirection, true, { 1, 2, 3 } },  // back: the last one goes
        { PTimeView::leftDirection, false, { 0 } },
        { PTimeView::rightDirection, false, { 1 } },
        { PTimeView::leftDirection, true, { 0, 1 } },
        { PTimeView::rightDirection, true, { 1 } },  // back in a backward extension: the first goes
        { PTimeView::rightDirection, false, { 2 } },
        { PTimeView::rightDirection, false, { 3 } },
        { PTimeView::rightDirection, false, { 4 } },
        { PTimeView::rightDirection, false, { 4 } },  // at the last: stays
    };
    int index = 0;
    for (const Step& step : steps) {
        EXPECT_EQ(arrow(step.direction, step.shift), 1) << "step " << index;
        EXPECT_EQ(selectedIndexes(notes), step.selected) << "step " << index;
        ++index;
    }
    EXPECT_EQ(undoCount(), 0) << "selection walks are not edits";
    viewer->setViewFlag(MEventViewer::noHorizontalNavigationFlag, true);
    EXPECT_EQ(arrow(PTimeView::leftDirection, false), -1);
    EXPECT_EQ(selectedIndexes(notes), std::vector<int> { 4 });
}

TEST_F(MEventViewerNudgeTest, UpAndDownMoveTheSelectedEventsWithinTheRowsInOneStep) {
    NoteEvent* middle = addNote(1.0, 1.0, 60);
    NoteEvent* high = addNote(3.0, 1.0, 120);
    NoteEvent* low = addNote(5.0, 1.0, 5);
    selectNotes({ middle, high, low });
    const std::string before = dump();
    EXPECT_EQ(viewer->MEventViewer::navigateVertically(10, nullptr), 1);
    settle();
    EXPECT_EQ(middle->getVertical(), 70);
    EXPECT_EQ(high->getVertical(), 120) << "the last row is 127";
    EXPECT_EQ(low->getVertical(), 15);
    expectOneStep(before, 0, "Move Vertical", "up by 10");
    EXPECT_EQ(viewer->MEventViewer::navigateVertically(-10, "Transpose"), 1);
    settle();
    EXPECT_EQ(middle->getVertical(), 60);
    EXPECT_EQ(high->getVertical(), 110);
    EXPECT_EQ(low->getVertical(), 5);
    EXPECT_EQ(undoTitle(), "Transpose");
    EXPECT_EQ(viewer->MEventViewer::navigateVertically(-10, nullptr), 1);
    EXPECT_EQ(low->getVertical(), 5) << "no row below 0";
    EXPECT_EQ(viewer->MEventViewer::navigateVertically(0, nullptr), 0);
    selectNotes({});
    EXPECT_EQ(viewer->MEventViewer::navigateVertically(1, nullptr), 0);
    EXPECT_EQ(undoCount(), 3);
}

}  // namespace
