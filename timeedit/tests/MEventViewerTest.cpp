// The event viewer's selection in the events' own flags, its dispatch of the
// Edit actions, transfer data, hit tests, rubber bands and painting, on a
// viewer with rows over a project's notes in a headless time editor.
#include "timeedit/MEventViewer.h"

#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/FMessage.h"
#include "engine/MListNode.h"
#include "engine/MPartNode.h"
#include "engine/MTrackEvent.h"
#include "engine/MTransferMatrix.h"
#include "engine/MTransferTrack.h"
#include "graphed/GAction.h"
#include "graphed/GEditor.h"
#include "gui/application/UController.h"
#include "gui/dragdrop/UDragPack.h"
#include "gui/drawing/UColor.h"
#include "gui/values/UValue.h"
#include "timeedit/MEventViewerSelection.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PSnapper.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/tests/EventViewerFixture.h"
#include "timeedit/tests/TestTimes.h"
#include "transport/TTime.h"
#include <climits>

namespace {

double secondsOf(const TTime& time) {
    return time.getValueIn(TTimeDomain());
}

using MEventViewerTest = EventViewerTest;

TEST_F(MEventViewerTest, TheSelectionLivesInTheEventsFlagsAndRecountsWhenUnsure) {
    NoteEvent* a = addNote(1.0, 1.0);
    NoteEvent* b = addNote(3.0, 1.0);
    NoteEvent* c = addNote(5.0, 1.0);
    auto* selection = dynamic_cast<MEventViewerSelection*>(viewer->getSelection());
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->getKind(), GSelection::listKind);
    selection->add(a);
    selection->add(a);
    EXPECT_EQ(selection->getCount(), 1) << "an event added twice counts once";
    EXPECT_TRUE(a->isSelected());
    selection->add(c);
    EXPECT_FALSE(selection->removeObject(b));
    EXPECT_TRUE(selection->isCountStale());
    EXPECT_EQ(selection->getCount(), 2) << "removing an unselected event leaves an exact count";
    std::vector<MEvent*> listed;
    auto walk = selection->createIterator();
    while (!walk->isDone()) listed.push_back(static_cast<MEvent*>(walk->next()));
    EXPECT_EQ(listed, (std::vector<MEvent*> { a, c })) << "in node order";
    selection->removeAll();
    EXPECT_FALSE(a->isSelected());
    EXPECT_FALSE(c->isSelected());
    EXPECT_EQ(selection->getCount(), 0);
}

TEST_F(MEventViewerTest, InsideAPartOnlyTheEventsThatReachIntoItAreSelectable) {
    // A part from 10 s to 20 s whose node holds notes before, inside and after it.
    auto* part = new MPartEvent;
    FSharedHolder<MPartNode> node(new MPartNode("Part"));
    part->setNode(node.get());
    part->setStart(10.0);
    part->setLength(10.0);
    root.listNode()->insertEvent(part);
    auto* before = new NoteEvent(-5.0, 2.0);
    auto* inside = new NoteEvent(2.0, 1.0);
    auto* after = new NoteEvent(15.0, 1.0);
    for (MEvent* note : { static_cast<MEvent*>(before), static_cast<MEvent*>(inside), static_cast<MEvent*>(after) })
        node->insertEvent(note);
    FSharedHolder<MEditContext> partContext(new MEditContext(context.get(), part));
    viewer->setContext(partContext.get());
    viewer->resetSelection();
    before->setSelected(true);
    after->setSelected(true);
    GSelection* selection = viewer->getSelection();
    EXPECT_EQ(selection->getCount(), 0) << "events outside the part are not counted";
    selection->add(inside);
    EXPECT_EQ(selection->getCount(), 1);
    selection->removeAll();
    EXPECT_TRUE(before->isSelected()) << "removing all leaves events outside the part alone";
    EXPECT_TRUE(after->isSelected());
    EXPECT_FALSE(inside->isSelected());
    viewer->setContext(context.get());
}

TEST_F(MEventViewerTest, SelectAllNoneAndLoopAnswerAsTheMenusExpect) {
    NoteEvent* a = addNote(1.0, 1.0, 60);
    NoteEvent* b = addNote(4.0, 2.0, 62);
    EXPECT_EQ(act("Select None", true), 0) << "nothing selected";
    EXPECT_EQ(act("Select All", false), 1);
    EXPECT_TRUE(a->isSelected() && b->isSelected());
    EXPECT_EQ(act("Select None", true), 1);
    EXPECT_EQ(act("Select None", false), 2);
    EXPECT_FALSE(a->isSelected() || b->isSelected());

    struct Loop {
        double left;
        double right;
        int query;
        int perform;
    };
    for (const Loop& loop :
         { Loop { 5.0, 3.0, -1, -1 }, Loop { 3.0, 3.0, -1, -1 }, Loop { 2.5, 3.5, 0, 1 }, Loop { 0.5, 4.5, 1, 1 } }) {
        device->setLocators(at(loop.left), at(loop.right), false);
        settle();
        EXPECT_EQ(act("Select in Loop", true), loop.query) << loop.left << ".." << loop.right;
        EXPECT_EQ(act("Select in Loop", false), loop.perform) << loop.left << ".." << loop.right;
    }
    EXPECT_TRUE(a->isSelected() && b->isSelected()) << "both reach into 0.5..4.5";
    viewer->getSelection()->removeAll();
    device->setLocators(at(5.0), at(3.0), false);
    settle();
    EXPECT_EQ(act("Select in Loop", false), -1);
    EXPECT_FALSE(a->isSelected() || b->isSelected()) << "reversed locators change nothing";
}

TEST_F(MEventViewerTest, SelectAllWithARangeTakesEveryRowAndTheSpanOfTheEvents) {
    addNote(2.0, 1.0, 60);
    addNote(7.0, 3.0, 40);
    PRangeSelection* range = useRange();
    EXPECT_EQ(act("Select All", false), 1);
    EXPECT_DOUBLE_EQ(secondsOf(range->getStart()), 2.0);
    EXPECT_DOUBLE_EQ(secondsOf(range->getEnd()), 10.0);
    EXPECT_EQ(range->getFirstRow(), 0);
    EXPECT_EQ(range->getLastRow(), TestEventViewer::rowCount - 1);
}

TEST_F(MEventViewerTest, OnAPointTrackSelectAllEndsAtTheLastStart) {
    FSharedHolder<MPartNode> node(new MPartNode("Points"));
    auto* track = new MTrackEvent(node.get(), nullptr);
    track->setTrackFlags(MEventViewer::pointTrackFlag);
    root.listNode()->insertEvent(track);
    for (double start : { 2.0, 6.0 }) node->insertEvent(new NoteEvent(start, 3.0));
    FSharedHolder<MEditContext> points(new MEditContext(context.get(), track));
    viewer->setContext(points.get());
    PRangeSelection* range = useRange();
    EXPECT_EQ(act("Select All", false), 1);
    EXPECT_DOUBLE_EQ(secondsOf(range->getStart()), 2.0);
    EXPECT_DOUBLE_EQ(secondsOf(range->getEnd()), 6.0) << "points have no length";
    viewer->setContext(context.get());
}

TEST_F(MEventViewerTest, ArrowKeysGiveRowStepsByShiftAndDirection) {
    struct Case {
        bool reversed;
        std::int32_t direction;
        int modifiers;
        int step;
    };
    for (const Case& c : { Case { true, PTimeView::upDirection, UController::shiftBit, -10 },
                           Case { true, PTimeView::downDirection, 0, 1 }, Case { false, PTimeView::upDirection, 0, 1 },
                           Case { false, PTimeView::downDirection, UController::shiftBit, -10 } }) {
        viewer->setViewFlag(MEventViewer::reversedRowsFlag, c.reversed);
        viewer->verticalSteps.clear();
        FMessage message(GEditor::navigationMessage);
        message.addIntAttribute(GEditor::directionAttribute, c.direction);
        message.addIntAttribute(GEditor::modifiersAttribute, c.modifiers);
        EXPECT_EQ(viewer->handleMessage(&message), 1);
        EXPECT_EQ(viewer->verticalSteps, std::vector<int> { c.step }) << c.reversed << " " << c.direction;
    }
    viewer->setViewFlag(MEventViewer::noVerticalNavigationFlag, true);
    FMessage blocked(GEditor::navigationMessage);
    blocked.addIntAttribute(GEditor::directionAttribute, PTimeView::upDirection);
    EXPECT_EQ(viewer->handleMessage(&blocked), -1);
}

TEST_F(MEventViewerTest, ObjectActionsGoToTheRangeCommandsUnderARange) {
    addNote(1.0, 2.0, 60);
    useRange();
    selectRange(1.5, 2.5, 60, 60);
    EXPECT_EQ(act("Delete", true), 1) << "the range command answers";
    EXPECT_EQ(act("Copy", true), 1);
    viewer->setViewFlag(MEventViewer::noRangeEditsFlag, true);
    for (const char* name : { "Delete", "Copy", "Cut", "Delete Time", "InsertSilence" })
        EXPECT_EQ(act(name, true), -1) << name;
}

TEST_F(MEventViewerTest, TransferDataStartsAtZeroAndKeepsTheGlobalStart) {
    NoteEvent* a = addNote(10.0, 2.0, 60);
    NoteEvent* b = addNote(13.0, 1.0, 64);
    selectNotes({ a, b });
    FSharedHolder<MTransferMatrix> matrix(viewer->createTransferData(nullptr));
    ASSERT_TRUE(matrix);
    EXPECT_DOUBLE_EQ(matrix->getStart(), 10.0);
    EXPECT_DOUBLE_EQ(matrix->getLength(), 4.0);
    ASSERT_EQ(matrix->getTrackCount(), 1);
    const auto& copies = matrix->getTrackAt(0)->getEvents();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_DOUBLE_EQ(copies[0]->getStart(), 0.0);
    EXPECT_DOUBLE_EQ(copies[1]->getStart(), 3.0);
    EXPECT_EQ(copies[1]->getVertical(), 64);
    EXPECT_DOUBLE_EQ(a->getStart(), 10.0) << "the originals stay";
    EXPECT_TRUE(viewer->acceptsDrop(matrix.get()));

    // The same events from a track of another time domain are refused.
    FSharedHolder<MTransferMatrix> foreign(new MTransferMatrix);
    FSharedHolder<MEditContext> ticks(new MEditContext(&root));
    ticks->setTimeDomain(TTimeDomain(TTimeDomain::samples, 48000.0));
    auto* track = new MTransferTrack(ticks.get(), 0);
    track->addEvent(new NoteEvent(0.0, 1.0));
    foreign->addTrack(track);
    EXPECT_FALSE(viewer->acceptsDrop(foreign.get()));
    viewer->getSelection()->removeAll();
    EXPECT_EQ(viewer->createTransferData(nullptr), nullptr) << "nothing selected, nothing to transfer";
}

TEST_F(MEventViewerTest, HitTestsFollowTheDrawingOrder) {
    // Two notes on one row overlapping from 2 s to 3 s; the higher priority lies on top.
    NoteEvent* low = addNote(1.0, 2.0, 60, 5);
    NoteEvent* high = addNote(2.0, 2.0, 60, 1);
    EXPECT_EQ(viewer->findObjectAt(pointAt(2.5, 60)), high) << "unsorted: the later in node order";
    viewer->setViewFlag(MEventViewer::sortedDrawingFlag, true);
    EXPECT_EQ(viewer->findObjectAt(pointAt(2.5, 60)), low) << "sorted: the higher priority";
    EXPECT_EQ(viewer->findObjectAt(pointAt(2.5, 61)), nullptr) << "another row";
    viewer->setViewFlag(MEventViewer::sortedDrawingFlag, false);

    // Events without extent reach to the next start; the last one to the right edge.
    root.listNode()->removeEvent(low);
    root.listNode()->removeEvent(high);
    low->release();
    high->release();
    NoteEvent* first = addNote(10.0, 0.0, 60);
    NoteEvent* second = addNote(20.0, 0.0, 60);
    viewer->setViewFlag(MEventViewer::noExtentFlag, true);
    struct Click {
        double time;
        MEvent* expected;
    };
    for (const Click& click :
         { Click { 10.0, first }, Click { 15.0, nullptr }, Click { 20.0, second }, Click { 60.0, nullptr } }) {
        CmObject* hit = viewer->findObjectAt(pointAt(click.time, 60));
        EXPECT_EQ(hit, click.expected) << click.time;
    }
}

// The viewer stacks as the lanes and the sorted event arrays do: the vertical value first, then
// the priority, then the start; the event on top is hit first.
TEST_F(MEventViewerTest, TheVerticalValueStacksBeforeThePriorityAsInTheLanes) {
    viewer->oneBand = true;
    viewer->setViewFlag(MEventViewer::sortedDrawingFlag, true);
    NoteEvent* top = addNote(1.0, 0.4, 61, 1);
    NoteEvent* lowerHigh = addNote(1.0, 2.0, 60, 5);
    NoteEvent* lowerLow = addNote(1.0, 3.0, 60, 1);
    NoteEvent* later = addNote(1.5, 2.0, 60, 5);
    struct Click {
        double time;
        MEvent* expected;
    };
    for (const Click& click :
         { Click { 1.2, top }, Click { 1.45, lowerHigh }, Click { 2.5, later }, Click { 3.7, lowerLow } })
        EXPECT_EQ(viewer->findObjectAt(UPoint(pointAt(click.time, 60).x, 1)), click.expected) << click.time;
}

TEST_F(MEventViewerTest, RubberBandsAndRangesCollectWhatTheyTouch) {
    NoteEvent* a = addNote(1.0, 1.0, 60);
    NoteEvent* b = addNote(3.0, 1.0, 50);
    CmLinkedList found;
    std::int32_t x1 = 0;
    std::int32_t x2 = 0;
    viewer->timeToPixel(at(5.0), x1);
    viewer->timeToPixel(at(8.0), x2);
    EXPECT_FALSE(viewer->collectObjectsInRect(URect(x1, 0, x2, 512), found)) << "a band that touches nothing";
    EXPECT_EQ(found.getCount(), 0);
    const UPoint topLeft = pointAt(0.5, 60);
    const UPoint bottomRight = pointAt(3.5, 50);
    EXPECT_TRUE(viewer->collectObjectsInRect(URect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y + 2), found));
    EXPECT_EQ(found.getCount(), 2);
    EXPECT_TRUE(found.includes(a) && found.includes(b));

    // A range overlapping the first note by half a millisecond does not collect it.
    useRange();
    selectRange(1.9995, 3.5, 60, 50);
    CmLinkedList inRange;
    EXPECT_TRUE(viewer->collectObjectsInRangeSelection(inRange));
    EXPECT_EQ(inRange.getCount(), 1);
    EXPECT_TRUE(inRange.includes(b));
}

TEST_F(MEventViewerTest, AShuffleDragOfTheSelectionSnapsToTheNearestEdgeOfAnother) {
    NoteEvent* dragged = addNote(1.0, 1.0, 60);
    addNote(5.0, 3.0, 60);
    selectNotes({ dragged });
    editor->getSnapValue()->setValue(1);
    FSharedHolder<PSnapper> shuffling(new PSnapper(viewer, false));
    shuffling->setMode(PSnapper::shuffleMode);
    viewer->setSnapper(shuffling.get());
    FSharedHolder<UDragPack> pack(new UDragPack(nullptr, viewer, 0));
    struct Case {
        double time;
        double snapped;
    };
    for (const Case& c : { Case { 7.5, 8.0 }, Case { 5.5, 5.0 }, Case { 20.0, 8.0 } }) {
        TTime time = at(c.time);
        EXPECT_TRUE(viewer->snapTime(time, INT_MIN, pack.get()));
        EXPECT_DOUBLE_EQ(secondsOf(time), c.snapped) << c.time;
    }
    TTime loose = at(7.5);
    viewer->snapTime(loose, INT_MIN, nullptr);
    EXPECT_DOUBLE_EQ(secondsOf(loose), 7.5) << "only a drag of the selection shuffles";
    viewer->setSnapper(nullptr);
    editor->getSnapValue()->setValue(0);
}

TEST_F(MEventViewerTest, AShuffleDragIsGrabbedAtThePacksLeftEdge) {
    NoteEvent* dragged = addNote(1.0, 1.0, 60);
    selectNotes({ dragged });
    FSharedHolder<UDragPack> pack(new UDragPack(nullptr, viewer, 0));
    pack->setDragRect(URect(10, 20, 30, 24));
    editor->getSnapValue()->setValue(1);
    FSharedHolder<PSnapper> shuffling(new PSnapper(viewer, false));
    shuffling->setMode(PSnapper::shuffleMode);
    viewer->setSnapper(shuffling.get());
    UPoint offset;
    ASSERT_TRUE(viewer->getGrabOffset(UPoint(25, 22), pack.get(), offset));
    EXPECT_EQ(offset.x, 10 - 25) << "the reference column minus the grab point";
    EXPECT_EQ(offset.y, 0);
    viewer->setSnapper(nullptr);
    editor->getSnapValue()->setValue(0);
}

TEST_F(MEventViewerTest, DragPointsSnapToTheTopOfTheirRow) {
    for (int value : { 0, 60, 127 }) {
        UPoint point = pointAt(12.0, value);
        point.y += 2;
        EXPECT_TRUE(viewer->constrainPoint(point, nullptr));
        EXPECT_EQ(point.y, viewer->rowTop(value)) << value;
        EXPECT_EQ(point.x, pointAt(12.0, value).x) << "no snapper and snapping off: x stays";
    }
}

TEST_F(MEventViewerTest, PaintsTheEventsOverTheRangeHighlight) {
    addNote(10.0, 5.0, 60);
    viewer->redrawRect(URect(0, 0, 1000, 512));
    pump();
    const UPoint inside = pointAt(12.0, 60);
    const UPoint outside = pointAt(30.0, 60);
    const std::uint32_t box = TestEventViewer::boxRgb;
    UPoint windowInside(inside);
    UPoint windowOutside(outside);
    viewer->localToWindow(windowInside);
    viewer->localToWindow(windowOutside);
    EXPECT_EQ(clientPixelAt(editor, windowInside.x, windowInside.y + 1) & 0xFFFFFFu, box);
    EXPECT_NE(clientPixelAt(editor, windowOutside.x, windowOutside.y + 1) & 0xFFFFFFu, box);
}

TEST_F(MEventViewerTest, ANodeChangeMarksTheCountStaleUnlessTheEditSaidSo) {
    NoteEvent* a = addNote(1.0, 1.0);
    auto* selection = static_cast<MEventViewerSelection*>(viewer->getSelection());
    selection->add(a);
    EXPECT_EQ(selection->getCount(), 1);
    EXPECT_FALSE(selection->isCountStale());
    viewer->update(root.listNode(), 1);
    EXPECT_TRUE(selection->isCountStale());
    EXPECT_EQ(selection->getCount(), 1);
    viewer->setViewFlag(MEventViewer::keepSelectionCountFlag, true);
    viewer->update(root.listNode(), 1);
    EXPECT_FALSE(selection->isCountStale());
    EXPECT_FALSE(viewer->hasViewFlag(MEventViewer::keepSelectionCountFlag));
    viewer->setViewFlag(MEventViewer::ignoreNextChangeFlag | MEventViewer::keepSelectionCountFlag, true);
    viewer->update(root.listNode(), 1);
    EXPECT_FALSE(viewer->hasViewFlag(MEventViewer::ignoreNextChangeFlag));
    EXPECT_FALSE(viewer->hasViewFlag(MEventViewer::keepSelectionCountFlag));
}

}  // namespace
