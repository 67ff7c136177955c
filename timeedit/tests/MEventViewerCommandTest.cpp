// The event viewer's edit commands on a viewer with rows over a project's
// notes: the range commands over selected rows, the event commands through
// the clipboard and the dialogs, and moving, copying and dropping by drag.
// Every change is one undo step whose undo and redo give the same node.
#include "timeedit/MEventViewer.h"

#include "collect/CmLinkedList.h"
#include "collect/FMessage.h"
#include "engine/MListNode.h"
#include "engine/MPartNode.h"
#include "engine/MTransferMatrix.h"
#include "engine/MTransferTrack.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "gui/controls/UControl.h"
#include "gui/controls/UValueBox.h"
#include "gui/dragdrop/UClipboard.h"
#include "gui/dragdrop/UDataPackage.h"
#include "gui/dragdrop/UDragPack.h"
#include "gui/values/UValue.h"
#include "gui/windows/UWindow.h"
#include "program/PComponentRegistry.h"
#include "timeedit/MDistinctMoveCommand.h"
#include "timeedit/MLockValue.h"
#include "timeedit/MWindowFactory.h"
#include "timeedit/PEventEdit.h"
#include "timeedit/PParamDialog.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/tests/EventViewerFixture.h"
#include "timeedit/tests/TestTimes.h"
#include "transport/TTime.h"

#include <functional>

namespace {

class MEventViewerCommandTest : public EventViewerTest {
protected:
    // Performs the action and checks that undo and redo give the node before and after.
    int performUndoable(const char* name, GAction* given = nullptr) {
        const std::string before = dump();
        const int undos = undoCount();
        const int answer = act(name, false, given);
        const std::string after = dump();
        if (undoCount() != undos + 1) return answer;
        undo();
        EXPECT_EQ(dump(), before) << name << ": undo";
        redo();
        EXPECT_EQ(dump(), after) << name << ": redo";
        return answer;
    }
    GAction* dragAction(const char* name, const UPoint& from, const UPoint& to) {
        GAction* action = newAction(name);
        action->addObjectAttribute(MEventViewer::originAttribute, new UPoint(from), true);
        action->addObjectAttribute(MEventViewer::destinationAttribute, new UPoint(to), true);
        return action;
    }
    // Runs the dialog that the command opens: the function sets it up, then OK is pressed.
    void answerDialog(const std::function<void(UWindow*)>& setUp) {
        script = std::make_unique<ModalScript>(controller, [setUp](UWindow* front) {
            setUp(front);
            pressOk(front);
        });
    }
    static void pressOk(UView* view) {
        for (UView* each = view->getFirstSubview(); each; each = view->getNextSubview(each)) {
            auto* control = dynamic_cast<UControl*>(each);
            if (control && control->getValueObject() && control->getValueObject()->getTag() == PParamDialog::okTag &&
                control->getValueObject()->getClient() == view->getWindow()) {
                control->getValueObject()->userSetValue(1);
                return;
            }
            pressOk(each);
        }
    }
    static UValueBox* firstValueBox(UView* view) {
        for (UView* each = view->getFirstSubview(); each; each = view->getNextSubview(each)) {
            if (auto* box = dynamic_cast<UValueBox*>(each)) return box;
            if (UValueBox* inner = firstValueBox(each)) return inner;
        }
        return nullptr;
    }
    void TearDown() override {
        script.reset();
        UClipboard::getInstance()->removeAll();
        EventViewerTest::TearDown();
    }

    std::unique_ptr<ModalScript> script;
};

// ---- Range commands ----------------------------------------------------------------------

TEST_F(MEventViewerCommandTest, DeleteTimeClosesTheGapAndLeavesAPoint) {
    addNote(1.0, 1.0, 60);
    addNote(4.5, 1.0, 60);
    addNote(8.0, 1.0, 60);
    PRangeSelection* range = useRange();
    selectRange(4.0, 6.0, 60, 60);
    EXPECT_EQ(act("Delete Time", true), 1);
    EXPECT_EQ(performUndoable("Delete Time"), 1);
    EXPECT_EQ(startsOf(root.listNode()), (std::vector<double> { 1.0, 6.0 }));
    EXPECT_EQ(undoTitle(), "Delete Time");
    EXPECT_EQ(range->getCount(), PRangeSelection::pointRange);
    EXPECT_DOUBLE_EQ(range->getStart().getValueIn(TTimeDomain()), 4.0);
}

TEST_F(MEventViewerCommandTest, InsertSilenceSplitsTheSpanningEventBothSpellings) {
    for (const char* name : { "InsertSilence", "Insert Silence" }) {
        NoteEvent* spanning = addNote(3.0, 2.0, 60);
        NoteEvent* later = addNote(7.0, 1.0, 60);
        useRange();
        selectRange(4.0, 6.0, 60, 60);
        EXPECT_EQ(performUndoable(name), 1) << name;
        EXPECT_EQ(startsOf(root.listNode()), (std::vector<double> { 3.0, 6.0, 9.0 })) << name;
        EXPECT_EQ(undoTitle(), "Insert Silence");
        undo();
        root.listNode()->removeEvent(spanning);
        root.listNode()->removeEvent(later);
        spanning->release();
        later->release();
    }
}

TEST_F(MEventViewerCommandTest, CutCopiesTheRangeFromItsStartAndLeavesOtherRowsAlone) {
    addNote(3.0, 2.0, 60);  // starts 1 s before the range
    addNote(4.5, 1.0, 62);  // row 62 lies between the selected rows
    addNote(5.0, 0.5, 64);
    useRange();
    auto* range = static_cast<PRangeSelection*>(viewer->getSelection());
    range->setRange(at(4.0), at(6.0));
    range->selectRow(viewer->screenRow(60));
    range->selectRow(viewer->screenRow(64));
    EXPECT_EQ(performUndoable("Cut"), 1);
    EXPECT_EQ(undoTitle(), "Cut Range");
    EXPECT_EQ(dump(), "3+1 r60 p0 f0\n4.5+1 r62 p0 f0\n") << "row 62 untouched";
    UClipboard* clipboard = UClipboard::getInstance();
    ASSERT_EQ(clipboard->getCount(), 2);
    auto* first = dynamic_cast<MEvent*>(clipboard->getObjectAt(UDataPackage::kindObject, 0, nullptr, nullptr));
    auto* second = dynamic_cast<MEvent*>(clipboard->getObjectAt(UDataPackage::kindObject, 1, nullptr, nullptr));
    ASSERT_TRUE(first && second);
    EXPECT_DOUBLE_EQ(first->getStart(), 0.0) << "cut down to its part inside the range";
    EXPECT_DOUBLE_EQ(first->getLength(), 1.0);
    EXPECT_DOUBLE_EQ(second->getStart(), 1.0);
}

TEST_F(MEventViewerCommandTest, EveryRangeCommandIsOneStepThatUndoesAndRedoes) {
    struct Case {
        const char* name;
        const char* title;
        const char* after;
    };
    const Case cases[] {
        { "Delete", "Delete Range", "3+1 r60 p0 f0\n6+2 r60 p0 f0\n9+1 r62 p0 f0\n" },
        { "Crop Range", "Crop Range", "4+1 r60 p0 f0\n5+1 r60 p0 f0\n9+1 r62 p0 f0\n" },
        { "Cut Time", "Cut Time", "3+1 r60 p0 f0\n4+2 r60 p0 f0\n9+1 r62 p0 f0\n" },
        { "Split Range", "Split Range", "3+1 r60 p0 f0\n4+1 r60 p0 f0\n5+1 r60 p0 f0\n6+2 r60 p0 f0\n9+1 r62 p0 f0\n" },
    };
    for (const Case& c : cases) {
        // One note spanning each edge of the range 4-6 s on row 60, one inside; row 62 is not selected.
        NoteEvent* first = addNote(3.0, 2.0, 60);
        NoteEvent* second = addNote(5.0, 3.0, 60);
        NoteEvent* other = addNote(9.0, 1.0, 62);
        useRange();
        selectRange(4.0, 6.0, 60, 60);
        EXPECT_EQ(act(c.name, true), 1) << c.name;
        EXPECT_EQ(performUndoable(c.name), 1) << c.name;
        EXPECT_EQ(undoTitle(), c.title);
        EXPECT_EQ(dump(), c.after) << c.name;
        undo();
        root.history()->clear();
        for (MEvent* note :
             { static_cast<MEvent*>(first), static_cast<MEvent*>(second), static_cast<MEvent*>(other) }) {
            root.listNode()->removeEvent(note);
            note->release();
        }
    }
}

TEST_F(MEventViewerCommandTest, MovingARangeToItsOwnPlaceDoesNothing) {
    addNote(4.5, 1.0, 60);
    useRange();
    selectRange(4.0, 6.0, 60, 60);
    // The points are the dragged range's hot points: its start lands on the destination.
    const UPoint origin = pointAt(4.0, 60);
    FSharedHolder<GAction> same(dragAction("Move", origin, origin));
    EXPECT_EQ(act("Move", false, same.get()), 1);
    EXPECT_EQ(undoCount(), 0);
    FSharedHolder<GAction> away(dragAction("Move", origin, pointAt(14.0, 62)));
    EXPECT_EQ(performUndoable("Move", away.get()), 1);
    EXPECT_EQ(dump(), "14.5+1 r62 p0 f0\n");
    EXPECT_EQ(undoTitle(), "Move Range");
}

// ---- Event commands ----------------------------------------------------------------------

TEST_F(MEventViewerCommandTest, RepeatPutsSelectedCopiesOneBlockApart) {
    NoteEvent* a = addNote(1.0, 1.0, 60);
    NoteEvent* b = addNote(2.0, 1.0, 62);
    selectNotes({ a, b });
    answerDialog([](UWindow* front) { firstValueBox(front)->getValueObject()->userSetValue(3); });
    EXPECT_EQ(act("Repeat", false), 1);
    EXPECT_EQ(startsOf(root.listNode()), (std::vector<double> { 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0 }));
    EXPECT_EQ(undoTitle(), "Repeat");
    EXPECT_FALSE(a->isSelected() || b->isSelected());
    EXPECT_EQ(viewer->getSelection()->getCount(), 6);
    const std::string after = dump();
    undo();
    EXPECT_EQ(startsOf(root.listNode()), (std::vector<double> { 1.0, 2.0 }));
    redo();
    EXPECT_EQ(dump(), after);
}

TEST_F(MEventViewerCommandTest, CopyAndPasteOntoARangeLandOnItsStartAndTopRow) {
    NoteEvent* a = addNote(1.0, 1.0, 60);
    NoteEvent* b = addNote(2.0, 1.0, 62);
    selectNotes({ a, b });
    EXPECT_EQ(act("Copy", false), 1);
    EXPECT_EQ(act("Paste", true), 1);
    useRange();
    selectRange(10.0, 12.0, 70, 66);
    EXPECT_EQ(performUndoable("Paste"), 1);
    EXPECT_EQ(undoTitle(), "Paste");
    EXPECT_EQ(dump(), "1+1 r60 p0 f0\n2+1 r62 p0 f0\n10+1 r68 p0 f0\n11+1 r70 p0 f0\n")
        << "the earliest at 10 s, the highest row on the range's top row";
}

TEST_F(MEventViewerCommandTest, PasteTimeOpensRoomForWhatItPastes) {
    NoteEvent* a = addNote(1.0, 2.0, 60);
    addNote(5.0, 1.0, 60);
    selectNotes({ a });
    EXPECT_EQ(act("Copy", false), 1);
    viewer->getSelection()->removeAll();
    transport->locate(at(4.0));
    device->setPosition(at(4.0));
    settle();
    EXPECT_EQ(performUndoable("Paste Time"), 1);
    EXPECT_EQ(undoTitle(), "Paste Time");
    EXPECT_EQ(startsOf(root.listNode()), (std::vector<double> { 1.0, 4.0, 7.0 }))
        << "the later note moves by the pasted length";
}

TEST_F(MEventViewerCommandTest, DeleteSelectsTheEventThatFollowed) {
    NoteEvent* a = addNote(1.0, 1.0, 60);
    NoteEvent* b = addNote(3.0, 1.0, 60);
    selectNotes({ a });
    EXPECT_EQ(act("Delete", true), 1);
    EXPECT_EQ(performUndoable("Delete"), 1);
    EXPECT_EQ(startsOf(root.listNode()), (std::vector<double> { 3.0 }));
    EXPECT_TRUE(b->isSelected());
    EXPECT_EQ(undoTitle(), "Delete");
}

TEST_F(MEventViewerCommandTest, LockOffersTheEventsLocksAndUnlockClearsThem) {
    PEventEdit::setStandardLock(MLockValue::allLocks);
    NoteEvent* a = addNote(1.0, 1.0, 60);
    NoteEvent* b = addNote(3.0, 1.0, 60);
    a->setFlag(MEvent::positionLockedFlag, true);
    b->setFlag(MEvent::sizeLockedFlag, true);
    selectNotes({ a, b });
    EXPECT_EQ(act("Lock", true), 0) << "not offered without the view's lock flag";
    viewer->setViewFlag(MEventViewer::lockEnabledFlag, true);
    EXPECT_EQ(act("Lock", true), 1);
    std::vector<bool> offered;
    answerDialog([&offered](UWindow* front) {
        std::function<void(UView*)> walk = [&](UView* view) {
            for (UView* each = view->getFirstSubview(); each; each = view->getNextSubview(each)) {
                auto* control = dynamic_cast<UControl*>(each);
                if (control && control->isKindOf("UCheckBox")) offered.push_back(control->getValueObject()->getValue());
                walk(each);
            }
        };
        walk(front);
    });
    EXPECT_EQ(performUndoable("Lock"), 1);
    EXPECT_EQ(offered, (std::vector<bool> { true, true, false })) << "position and size";
    EXPECT_EQ(undoTitle(), "Lock Events");
    EXPECT_TRUE(a->hasFlag(MEvent::sizeLockedFlag));
    EXPECT_TRUE(b->hasFlag(MEvent::positionLockedFlag));
    EXPECT_EQ(performUndoable("Unlock"), 1);
    EXPECT_FALSE(a->isLocked() || b->isLocked());
}

TEST_F(MEventViewerCommandTest, ADistinctPastePlacesReplaceTheEventThere) {
    viewer->setViewFlag(MEventViewer::distinctPositionsFlag, true);
    NoteEvent* a = addNote(1.0, 1.0, 60);
    addNote(10.0, 3.0, 50);
    selectNotes({ a });
    EXPECT_EQ(act("Copy", false), 1);
    useRange();
    selectRange(10.0, 11.0, 60, 60);
    EXPECT_EQ(performUndoable("Paste"), 1);
    EXPECT_EQ(dump(), "1+1 r60 p0 f0\n10+1 r60 p0 f0\n") << "the note at 10 s is replaced";
}

TEST_F(MEventViewerCommandTest, StackedEventsMoveToFrontAndBackOneAtATime) {
    viewer->setViewFlag(MEventViewer::sortedDrawingFlag, true);
    NoteEvent* lower = addNote(2.0, 2.0, 60, 1);
    NoteEvent* upper = addNote(2.0, 2.0, 60, 2);
    NoteEvent* cover = addNote(1.0, 5.0, 60, 3);
    selectNotes({ lower, upper });
    EXPECT_EQ(performUndoable("Move to Front"), 1);
    EXPECT_EQ(undoTitle(), "To Front");
    EXPECT_EQ(lower->getPriority(), 1) << "only the later of the stack moves";
    EXPECT_GT(upper->getPriority(), cover->getPriority());
    undo();
    selectNotes({ cover });
    EXPECT_EQ(performUndoable("Move to Back"), 1);
    EXPECT_LT(cover->getPriority(), 0);
    EXPECT_TRUE(upper->isSelected()) << "the covered event with the higher priority is selected";
    EXPECT_FALSE(lower->isSelected() || cover->isSelected());
}

TEST_F(MEventViewerCommandTest, SplitLoopSplitsTheSelectedSpanningEventsAsASubAction) {
    NoteEvent* a = addNote(1.0, 4.0, 60);
    addNote(1.5, 2.0, 62);
    device->setLocators(at(2.0), at(3.0), false);
    settle();
    EXPECT_EQ(act("Split Loop", true), 1);
    selectNotes({ a });
    FSharedHolder<GAction> action(newAction("Split Loop"));
    EXPECT_EQ(act("Split Loop", false, action.get()), 2);
    EXPECT_EQ(action->countSubActions(false), 1);
    EXPECT_EQ(dump(), "1+4 r60 p0 f0\n1.5+2 r62 p0 f0\n") << "nothing changes before the action is performed";
    EXPECT_TRUE(action->perform());
    EXPECT_EQ(dump(), "1+1 r60 p0 f0\n1.5+2 r62 p0 f0\n2+1 r60 p0 f0\n3+2 r60 p0 f0\n")
        << "only the selected note splits, at both locators";
    viewer->setViewFlag(MEventViewer::noSplitFlag, true);
    EXPECT_EQ(act("Split Loop", true), 0);
}

CmObject* makeNoteWindow(CmObject*, CmObject*) {
    return new UWindow(URect(50, 50, 250, 150), 0, "Note");
}

TEST_F(MEventViewerCommandTest, OpenShowsAnEditorForEachSelectedEvent) {
    PComponentRegistry registry;
    NoteEvent* a = addNote(1.0, 1.0, 60);
    NoteEvent* b = addNote(3.0, 1.0, 60);
    EXPECT_EQ(act("Open", true), 0) << "nothing selected";
    selectNotes({ a, b });
    EXPECT_EQ(act("Open", true), 1);
    EXPECT_EQ(act("Open", false), 0) << "no editor registered for notes";
    registry.registerView("MPartEvent", MWindowFactory::editorViewKind, "Note", &makeNoteWindow);
    const int before = editor->getOwnedWindows().getCount();
    EXPECT_EQ(act("Open", false), 1);
    EXPECT_EQ(editor->getOwnedWindows().getCount(), before + 2);
}

TEST_F(MEventViewerCommandTest, ACopyPastThePartsEndOffersToEnlargeIt) {
    auto* part = new MPartEvent;
    FSharedHolder<MPartNode> node(new MPartNode("Part"));
    part->setNode(node.get());
    part->setStart(10.0);
    part->setLength(10.0);
    root.listNode()->insertEvent(part);
    auto* note = new NoteEvent(8.0, 2.0);
    node->insertEvent(note);
    FSharedHolder<MEditContext> partContext(new MEditContext(context.get(), part));
    partContext->setEditHandler(std::make_unique<NoteEditHandler>());
    viewer->setContext(partContext.get());
    viewer->resetSelection();
    viewer->setViewFlag(MEventViewer::enlargePartFlag, true);
    selectNotes({ note });
    bool asked = false;
    answerDialog([&asked](UWindow*) { asked = true; });
    EXPECT_EQ(act("Duplicate", false), 1);
    EXPECT_TRUE(asked) << "the alert asked first; its first button enlarges";
    EXPECT_DOUBLE_EQ(part->getLength(), 12.0) << "the part grows to hold the copy at 10-12 s inside it";
    EXPECT_EQ(undoTitle(), "Duplicate");
    undo();
    EXPECT_DOUBLE_EQ(part->getLength(), 10.0);
    viewer->setContext(context.get());
}

TEST_F(MEventViewerCommandTest, SplitCutsTheGivenEventsAtThePointUnlessOneIsLockedForOthers) {
    NoteEvent* a = addNote(1.0, 3.0, 60);
    NoteEvent* b = addNote(2.0, 2.0, 62);
    auto splitAt = [&](double seconds) {
        GAction* action = newAction("Split");
        FSharedHolder<CmLinkedList> objects(new CmLinkedList);
        objects->add(a);
        objects->add(b);
        action->addObjectAttribute("Objects", objects.get(), true);
        action->addObjectAttribute("Point", new UPoint(pointAt(seconds, 60)), true);
        return action;
    };
    FSharedHolder<GAction> query(splitAt(2.5));
    EXPECT_EQ(act("Split", true, query.get()), -1) << "never offered in menus";
    b->setFlag(MEvent::lockedForOthersFlag, true);
    FSharedHolder<GAction> refused(splitAt(2.5));
    EXPECT_EQ(act("Split", false, refused.get()), -1);
    EXPECT_EQ(undoCount(), 0);
    b->setFlag(MEvent::lockedForOthersFlag, false);
    FSharedHolder<GAction> split(splitAt(2.5));
    EXPECT_EQ(performUndoable("Split", split.get()), 1);
    EXPECT_EQ(undoTitle(), "Split");
    EXPECT_EQ(dump(), "1+1.5 r60 p0 f0\n2+0.5 r62 p0 f0\n2.5+1.5 r60 p0 f0\n2.5+1.5 r62 p0 f0\n");
}

TEST_F(MEventViewerCommandTest, MuteStaysOutOfTheHistory) {
    NoteEvent* a = addNote(1.0, 1.0, 60);
    selectNotes({ a });
    EXPECT_EQ(act("Mute Objects", true), 1);
    EXPECT_EQ(act("Mute Objects", false), 1);
    EXPECT_TRUE(a->isMuted());
    EXPECT_EQ(act("Mute Objects", true), 0);
    EXPECT_EQ(undoCount(), 0);
}

// ---- Drag and drop -----------------------------------------------------------------------

TEST_F(MEventViewerCommandTest, DraggedNotesLandOnTheRowsOfTheDrop) {
    NoteEvent* a = addNote(1.0, 1.0, 60);
    selectNotes({ a });
    FSharedHolder<GAction> one(dragAction("Move", pointAt(1.5, 58), pointAt(1.5, 64)));
    EXPECT_EQ(act("Move", true, one.get()), -1);
    EXPECT_EQ(performUndoable("Move", one.get()), 1);
    EXPECT_EQ(a->getVertical(), 64) << "one note lands on the drop row, whatever row the drag began on";
    EXPECT_EQ(undoTitle(), "Move Events");
    NoteEvent* b = addNote(3.0, 1.0, 60);
    selectNotes({ a, b });
    FSharedHolder<GAction> two(dragAction("Move", pointAt(1.5, 60), pointAt(1.5, 64)));
    EXPECT_EQ(performUndoable("Move", two.get()), 1);
    EXPECT_EQ(a->getVertical(), 68);
    EXPECT_EQ(b->getVertical(), 64);
}

TEST_F(MEventViewerCommandTest, APositionLockedMemberKeepsEveryTime) {
    NoteEvent* a = addNote(1.0, 1.0, 60);
    NoteEvent* b = addNote(3.0, 1.0, 62);
    b->setFlag(MEvent::positionLockedFlag, true);
    selectNotes({ a, b });
    FSharedHolder<GAction> drag(dragAction("Move", pointAt(1.5, 60), pointAt(11.5, 61)));
    act("Move", false, drag.get());
    EXPECT_DOUBLE_EQ(a->getStart(), 1.0);
    EXPECT_DOUBLE_EQ(b->getStart(), 3.0);
    EXPECT_EQ(a->getVertical(), 61) << "rows still change";
}

TEST_F(MEventViewerCommandTest, ADistinctMoveRemovesTheCoveredEventInOneStep) {
    viewer->setViewFlag(MEventViewer::distinctPositionsFlag, true);
    NoteEvent* moved = addNote(1.0, 1.0, 60);
    addNote(5.0, 1.0, 50);
    selectNotes({ moved });
    FSharedHolder<GAction> drag(dragAction("Move", pointAt(1.0, 60), pointAt(5.0, 60)));
    EXPECT_EQ(performUndoable("Move", drag.get()), 2);
    EXPECT_EQ(dump(), "5+1 r60 p0 f0\n");
    EXPECT_EQ(undoTitle(), "Move Events");
    EXPECT_EQ(undoCount(), 1);
    undo();
    EXPECT_EQ(dump(), "1+1 r60 p0 f0\n5+1 r50 p0 f0\n") << "undo restores both";
}

TEST_F(MEventViewerCommandTest, ADistinctMoveCommandHoldsWhatItNamesWhileItLives) {
    NoteEvent* moved = addNote(1.0, 1.0, 60);
    NoteEvent* removed = addNote(5.0, 1.0, 50);
    NoteEvent* startOnly = addNote(8.0, 1.0, 70);
    {
        FSharedHolder<MDistinctMoveCommand> command(new MDistinctMoveCommand(root.listNode()));
        EXPECT_TRUE(command->isEmpty());
        command->addRemoved(removed);
        command->addMove(moved, 5.0, 64);
        command->addMove(startOnly, 9.0, MDistinctMoveCommand::keepRow);
        command->execute();
        EXPECT_EQ(dump(), "5+1 r64 p0 f0\n9+1 r70 p0 f0\n") << "a record with row -1 changes only the start";
        command->undoIt();
        EXPECT_EQ(dump(), "1+1 r60 p0 f0\n5+1 r50 p0 f0\n8+1 r70 p0 f0\n");
        command->doIt();
        // Released while done: it lets go of the removed event, which nothing else holds.
        EXPECT_EQ(removed->getRefCount(), 2);
    }
    // Undone and released: the removed event is back in the node and stays valid.
    NoteEvent* other = addNote(20.0, 1.0, 40);
    {
        FSharedHolder<MDistinctMoveCommand> command(new MDistinctMoveCommand(root.listNode()));
        command->addRemoved(other);
        command->execute();
        command->undoIt();
        command->setState(MCommand::undoneState);
    }
    EXPECT_EQ(other->getRefCount(), 1);
    EXPECT_DOUBLE_EQ(other->getStart(), 20.0);
}

TEST_F(MEventViewerCommandTest, ADuplicatedLockedEventGivesAnUnlockedSelectedCopy) {
    NoteEvent* a = addNote(1.0, 1.0, 60);
    a->setFlag(MEvent::positionLockedFlag, true);
    selectNotes({ a });
    FSharedHolder<GAction> drag(dragAction("Duplicate", pointAt(1.0, 60), pointAt(6.0, 60)));
    EXPECT_EQ(performUndoable("Duplicate", drag.get()), 1);
    EXPECT_EQ(undoTitle(), "Duplicate");
    EXPECT_EQ(startsOf(root.listNode()), (std::vector<double> { 1.0, 6.0 }));
    MEvent* copy = MEventList::following(root.listNode()->getEvents().firstEvent());
    EXPECT_FALSE(copy->hasFlag(MEvent::positionLockedFlag));
    EXPECT_TRUE(copy->isSelected());
    EXPECT_FALSE(a->isSelected());
}

TEST_F(MEventViewerCommandTest, DropsFromAnotherViewLandOnTheDropRow) {
    struct Case {
        bool reversed;
        int dropRow;
        std::vector<int> rows;
    };
    for (const Case& c :
         { Case { false, 10, { 8, 9, 10 } }, Case { true, 10, { 10, 11, 12 } }, Case { false, 1, { 0, 1, 2 } } }) {
        viewer->setViewFlag(MEventViewer::reversedRowsFlag, c.reversed);
        FSharedHolder<MTransferMatrix> matrix(new MTransferMatrix);
        auto* track = new MTransferTrack(context.get(), 0);
        for (int value : { 3, 4, 5 }) {
            auto* note = new NoteEvent(value - 3.0, 1.0);
            note->vertical = value;
            track->addEvent(note);
        }
        matrix->addTrack(track);
        FSharedHolder<UDragPack> pack(new UDragPack);
        pack->addObject(matrix.get());
        EXPECT_EQ(viewer->drop(pointAt(20.0, c.dropRow), pack.get()), 2);
        std::vector<int> rows;
        for (MEvent* event = root.listNode()->getEvents().firstEvent(); event; event = MEventList::following(event))
            rows.push_back(event->getVertical());
        EXPECT_EQ(rows, c.rows) << "drop on " << c.dropRow << (c.reversed ? " reversed" : "");
        EXPECT_EQ(undoTitle(), "Insert");
        undo();
    }
}

}  // namespace
