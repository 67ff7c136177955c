// The track view list's edit commands on a project of three tracks: sizing
// with overlaps deleted, deleting, clipboard and paste, duplicating,
// repeating, nudging, range commands, splitting and the event states.

#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/CmString.h"
#include "collect/FMessage.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MEventEditHandler.h"
#include "engine/MPartNode.h"
#include "engine/MTrackKindFactory.h"
#include "engine/MTrackKindRegistry.h"
#include "engine/MTransferMatrix.h"
#include "engine/MTransferTrack.h"
#include "graphed/GAction.h"
#include "graphed/GDrawTool.h"
#include "graphed/GSelection.h"
#include "graphed/GTool.h"
#include "gui/controls/UControl.h"
#include "gui/controls/UValueBox.h"
#include "gui/dragdrop/UClipboard.h"
#include "gui/dragdrop/UDragPack.h"
#include "gui/geometry/UPoint.h"
#include "gui/geometry/URect.h"
#include "gui/values/UValue.h"
#include "gui/windows/UAlert.h"
#include "platform/win/Keys.h"
#include "program/PComponentRegistry.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/timeedit/TrackViewFixture.h"
#include "timeedit/PEventEdit.h"
#include "timeedit/PParamDialog.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PSnapper.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTrackColors.h"
#include "timeedit/PTrackView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Span = std::pair<double, double>;
using Spans = std::vector<Span>;

// A part event that keeps an overlap priority.
class RankedEvent : public MPartEvent {
public:
    CmObject* clone() const override { return new RankedEvent(*this); }
    std::int32_t getPriority() const override { return priority; }
    void setPriority(std::int32_t value) override { priority = value; }

private:
    std::int32_t priority { 0 };
};

class TrackEditTest : public TrackViewTest {
protected:
    void SetUp() override {
        TrackViewTest::SetUp();
        for (const char* name : { "One", "Two", "Three" }) tracks.push_back(addTrack(name));
        tracksChanged();
        for (int index = 0; index < list->countLanes(); ++index)
            lane(index)->getContext()->setEditHandler(std::make_unique<PartDrawingHandler>());
    }
    void TearDown() override {
        PEventEdit::setDeleteOverlaps(false);
        TrackViewTest::TearDown();
    }
    Spans spans(int laneIndex) const {
        Spans all;
        for (MEvent* event : lane(laneIndex)->laneEvents())
            all.emplace_back(event->getStart(), event->getStart() + event->getLength());
        std::sort(all.begin(), all.end());
        return all;
    }
    void select(const std::vector<MEvent*>& events) {
        GSelection* selection = list->getSelection();
        selection->removeAll();
        for (MEvent* event : events) selection->add(event);
    }
    // Sends an "Edit" action that the caller filled.
    int send(GAction* action, bool query = false) {
        FMessage message(query ? GAction::canPerformMessage : GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, action, false);
        return list->handleMessage(&message);
    }
    std::string dump() const {
        std::ostringstream out;
        root->getNode()->printOn(out);
        return out.str();
    }
    const char* lastUndoTitle() const {
        return root->getHistory()->peekUndo() ? root->getHistory()->peekUndo()->getTitle().getChars() : "";
    }

    int send(const char* name, bool query = false) { return sendAction(name, query); }
    void locate(double seconds) {
        device->setPosition(TTime(TTimeDomain(), seconds));
        EXPECT_TRUE(testsupport::waitUntil([&] { return device->getPosition().getValue() == seconds; },
                                           std::chrono::seconds(5), std::chrono::milliseconds(2)));
    }
    // Switches the list to a range selection over the lanes from first to last.
    PRangeSelection* selectRange(double start, double end, int first, int last) {
        FSharedHolder<RangeTool> tool(new RangeTool);
        list->setTool(tool.get());
        list->dropSelection();
        auto* range = dynamic_cast<PRangeSelection*>(list->getSelection());
        EXPECT_NE(range, nullptr);
        if (!range) return nullptr;
        range->setRangeAndRows(TTime(TTimeDomain(), start), TTime(TTimeDomain(), end), first, last);
        return range;
    }
    double rangeStart() const { return static_cast<PRangeSelection*>(list->getSelection())->getStart().getValue(); }
    double rangeEnd() const { return static_cast<PRangeSelection*>(list->getSelection())->getEnd().getValue(); }
    int steps() const { return undoCount(); }

    class RangeTool : public GTool {
    public:
        int getSelectionKinds() const override { return GSelection::rangeKind; }
    };

    std::vector<UWindow*> editorWindows() const {
        std::vector<UWindow*> windows;
        auto walk = editor->getOwnedWindows().createIterator();
        while (!walk->isDone()) windows.push_back(static_cast<UWindow*>(walk->next()));
        return windows;
    }

    std::vector<MTrackEvent*> tracks;
};

// ---- Size --------------------------------------------------------------------------------

TEST_F(TrackEditTest, SizingDeletesWhatTheSizedEventNowCoversUnlessShiftIsHeld) {
    double base = 0.0;
    for (const bool deleteOverlaps : { false, true }) {
        for (const bool shift : { false, true }) {
            SCOPED_TRACE(testing::Message() << "delete overlaps " << deleteOverlaps << ", shift " << shift);
            PEventEdit::setDeleteOverlaps(deleteOverlaps);
            MPartEvent* sized = addEvent(tracks[0], base + 10.0, 5.0);
            addEvent(tracks[0], base + 16.0, 4.0);
            const Spans before = spans(0);
            URect oldSize;
            ASSERT_TRUE(list->getObjectRect(sized, oldSize));
            URect newSize = oldSize;
            newSize.right += 30;
            FSharedHolder<GAction> action(new GAction("Edit", "Size"));
            action->addObjectAttribute("OldSize", new URect(oldSize), true);
            action->addObjectAttribute("NewSize", new URect(newSize), true);
            action->addObjectAttribute("Object", sized, false);
            action->addIntAttribute("No Snapping", 1);
            auto run = [&] { EXPECT_EQ(send(action.get()), 1); };
            if (shift)
                holding(win::VK_LSHIFT, run);
            else
                run();
            const bool cleared = deleteOverlaps && !shift;
            const Spans now = spans(0);
            ASSERT_EQ(now.size(), before.size());
            EXPECT_EQ(now[now.size() - 2], Span(base + 10, base + 18));
            EXPECT_EQ(now.back(), cleared ? Span(base + 18, base + 20) : Span(base + 16, base + 20));
            EXPECT_STREQ(lastUndoTitle(), "Size Events");
            root->getHistory()->undo();
            EXPECT_EQ(spans(0), before);
            base += 25.0;
        }
    }
}

// ---- Event selection -----------------------------------------------------------------------

TEST_F(TrackEditTest, DeleteRemovesTheSelectedEventsOfEveryLaneInOneStep) {
    EXPECT_EQ(send("Delete", true), -1) << "nothing selected";
    MPartEvent* a = addEvent(tracks[0], 10.0, 5.0);
    addEvent(tracks[1], 10.0, 5.0);
    MPartEvent* c = addEvent(tracks[2], 12.0, 2.0);
    select({ a, c });
    EXPECT_EQ(send("Delete", true), 1);
    EXPECT_EQ(send("Delete"), 1);
    EXPECT_EQ(spans(0), Spans());
    EXPECT_EQ(spans(1), Spans({ { 10, 15 } }));
    EXPECT_EQ(spans(2), Spans());
    EXPECT_EQ(steps(), 1);
    EXPECT_STREQ(lastUndoTitle(), "Delete");
    root->getHistory()->undo();
    EXPECT_EQ(spans(0), Spans({ { 10, 15 } }));
    EXPECT_EQ(spans(2), Spans({ { 12, 14 } }));
    EXPECT_EQ(send("Delete Time"), 0) << "an event selection leaves Delete Time to the base";
}

TEST_F(TrackEditTest, CopyThenPasteAtTheSongPositionAndPasteTimeMovesLaterEvents) {
    MPartEvent* a = addEvent(tracks[1], 10.0, 5.0);
    addEvent(tracks[1], 50.0, 5.0);
    select({ a });
    EXPECT_EQ(send("Copy"), 1);
    ASSERT_EQ(UClipboard::getInstance()->getCount(), 1);
    locate(40.0);
    EXPECT_EQ(send("Paste", true), 1);
    EXPECT_EQ(send("Paste"), 1);
    EXPECT_EQ(spans(1), Spans({ { 10, 15 }, { 40, 45 }, { 50, 55 } }));
    EXPECT_STREQ(lastUndoTitle(), "Paste");
    root->getHistory()->undo();
    EXPECT_EQ(send("Paste Time"), 1);
    EXPECT_EQ(spans(1), Spans({ { 10, 15 }, { 40, 45 }, { 55, 60 } })) << "time of the matrix's length is inserted";
    root->getHistory()->undo();
    EXPECT_EQ(send("Paste at Origin"), 1);
    EXPECT_EQ(spans(1), Spans({ { 10, 15 }, { 10, 15 }, { 50, 55 } }));
    UClipboard::getInstance()->removeAll();
    EXPECT_EQ(send("Paste", true), -1) << "an empty clipboard";
}

// A track whose events' handler takes part events.
class PartTrack : public MTrackEvent {
public:
    using MTrackEvent::MTrackEvent;
    CmObject* clone() const override { return new PartTrack(*this); }
    MEventEditHandler* getEditHandler() const override {
        static PartDrawingHandler handler;
        return &handler;
    }
};

// New tracks for part events.
class PartTrackKind : public MTrackKindFactory {
public:
    MEvent* create(CmObject*, MRoot*) override {
        FSharedHolder<MPartNode> node(new MPartNode("Pasted"));
        return new PartTrack(node.get(), nullptr);
    }
    bool accepts(CmObject* object, MRoot*) override { return object && object->isKindOf("MPartEvent"); }
};

TEST_F(TrackEditTest, PastingPastTheLastLaneMakesANewTrackThatUndoRemoves) {
    PartTrackKind kind;
    MTrackKindRegistry::registerFactory(&kind);
    MPartEvent* a = addEvent(tracks[1], 1.0, 1.0);
    MPartEvent* b = addEvent(tracks[2], 1.5, 1.0);
    select({ a, b });
    EXPECT_EQ(send("Copy"), 1);
    selectRange(10.0, 12.0, 2, 2);
    EXPECT_EQ(send("Paste"), 1);
    EXPECT_EQ(spans(2), Spans({ { 1.5, 2.5 }, { 10, 11 } })) << "the first row goes to the range's lane";
    ASSERT_EQ(root->getNode()->getEventCount(), 4);
    MEvent* added = root->getNode()->getEventAt(3);
    ASSERT_NE(added->getNode(), nullptr);
    ASSERT_EQ(added->getNode()->getEventCount(), 1);
    EXPECT_DOUBLE_EQ(added->getNode()->getEventAt(0)->getStart(), 10.5);
    EXPECT_EQ(steps(), 1);
    root->getHistory()->undo();
    EXPECT_EQ(root->getNode()->getEventCount(), 3) << "undo takes the new track away";
    MTrackKindRegistry::unregisterFactory(&kind);
    UClipboard::getInstance()->removeAll();
}

TEST_F(TrackEditTest, ToRealCopyGivesASharedEventItsOwnData) {
    MPartEvent* first = addEvent(tracks[0], 1.0, 1.0, "Shared");
    MPartEvent* second = addEvent(tracks[1], 5.0, 1.0);
    second->setNode(first->getNode());
    MPartEvent* alone = addEvent(tracks[2], 1.0, 1.0, "Alone");
    select({ alone });
    EXPECT_EQ(send("To Real Copy", true), 0) << "nothing shared is selected";
    select({ second });
    EXPECT_EQ(send("To Real Copy", true), 1);
    EXPECT_EQ(send("To Real Copy"), 1);
    EXPECT_NE(second->getNode(), first->getNode());
    EXPECT_STREQ(lastUndoTitle(), "Convert to Real Copies");
    root->getHistory()->undo();
    EXPECT_EQ(second->getNode(), first->getNode());
}

TEST_F(TrackEditTest, CutCopiesAndDeletes) {
    MPartEvent* a = addEvent(tracks[0], 3.0, 2.0);
    select({ a });
    EXPECT_EQ(send("Cut"), 1);
    EXPECT_EQ(spans(0), Spans());
    auto* matrix = dynamic_cast<MTransferMatrix*>(UClipboard::getInstance()->getObjectAt(0, 0, nullptr, nullptr));
    ASSERT_NE(matrix, nullptr);
    EXPECT_DOUBLE_EQ(matrix->getStart(), 3.0);
    EXPECT_DOUBLE_EQ(matrix->getLength(), 2.0);
    UClipboard::getInstance()->removeAll();
}

TEST_F(TrackEditTest, DuplicatePutsSelectedCopiesRightAfterTheSelection) {
    MPartEvent* a = addEvent(tracks[0], 2.0, 1.0);
    MPartEvent* b = addEvent(tracks[2], 4.0, 1.0);
    select({ a, b });
    EXPECT_EQ(send("Duplicate"), 1);
    EXPECT_EQ(spans(0), Spans({ { 2, 3 }, { 5, 6 } }));
    EXPECT_EQ(spans(2), Spans({ { 4, 5 }, { 7, 8 } }));
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(list->getSelection()->getCount(), 2) << "the copies are selected";
    EXPECT_STREQ(lastUndoTitle(), "Duplicate");
    root->getHistory()->undo();
    EXPECT_EQ(spans(0), Spans({ { 2, 3 } }));
}

TEST_F(TrackEditTest, MoveToCursorKeepsTheDistancesOfTheMovedEvents) {
    MPartEvent* a = addEvent(tracks[0], 10.0, 2.0);
    MPartEvent* b = addEvent(tracks[1], 14.0, 1.0);
    MPartEvent* locked = addEvent(tracks[2], 11.0, 1.0);
    locked->setFlag(MEvent::positionLockedFlag, true);
    select({ a, b, locked });
    locate(30.0);
    EXPECT_EQ(send("Move to Cursor", true), 1);
    EXPECT_EQ(send("Move to Cursor"), 1);
    EXPECT_EQ(spans(0), Spans({ { 30, 32 } }));
    EXPECT_EQ(spans(1), Spans({ { 34, 35 } }));
    EXPECT_EQ(spans(2), Spans({ { 11, 12 } })) << "a position lock holds";
    EXPECT_STREQ(lastUndoTitle(), "Move Events");
}

TEST_F(TrackEditTest, SplitAtCursorPrefersTheSelectedEvents) {
    MPartEvent* selected = addEvent(tracks[0], 10.0, 10.0);
    addEvent(tracks[1], 10.0, 10.0);
    select({ selected });
    locate(14.0);
    EXPECT_EQ(send("Split At Cursor"), 1);
    EXPECT_EQ(spans(0), Spans({ { 10, 14 }, { 14, 20 } }));
    EXPECT_EQ(spans(1), Spans({ { 10, 20 } })) << "only the selected event";
    EXPECT_STREQ(lastUndoTitle(), "Split at Cursor");
    locate(17.0);
    select({});
    EXPECT_EQ(send("Split At Cursor"), 1);
    EXPECT_EQ(spans(1), Spans({ { 10, 17 }, { 17, 20 } })) << "nothing selected under the cursor";
    device->setLocators(TTime(TTimeDomain(), 18.0), TTime(TTimeDomain(), 12.0), false);
    EXPECT_EQ(send("Split Loop"), -1) << "the left locator after the right one";
}

TEST_F(TrackEditTest, MutingIsNotUndoneAndAnAllMutedSelectionAnswersZero) {
    MPartEvent* a = addEvent(tracks[0], 1.0, 1.0);
    MPartEvent* b = addEvent(tracks[1], 1.0, 1.0);
    select({ a, b });
    EXPECT_EQ(send("Mute Objects", true), 1);
    EXPECT_EQ(send("Mute Objects"), 1);
    EXPECT_TRUE(a->isMuted());
    EXPECT_TRUE(b->isMuted());
    EXPECT_EQ(steps(), 0) << "muting stays outside the history";
    EXPECT_EQ(send("Mute Objects", true), 0);
    EXPECT_EQ(send("Unmute Objects"), 1);
    EXPECT_FALSE(a->isMuted());
}

TEST_F(TrackEditTest, GroupNeedsTwoEventsAndUngroupItsFirstMember) {
    MPartEvent* a = addEvent(tracks[0], 1.0, 1.0);
    MPartEvent* b = addEvent(tracks[1], 1.0, 1.0);
    select({ a });
    EXPECT_EQ(send("Group", true), -1) << "one event";
    select({ a, b });
    EXPECT_EQ(send("Group"), 1);
    EXPECT_STREQ(lastUndoTitle(), "Create Group");
    EXPECT_TRUE(a->hasFlag(MEvent::inVirtualGroupFlag));
    EXPECT_TRUE(b->hasFlag(MEvent::inVirtualGroupFlag));
    EXPECT_EQ(send("Group", true), -1) << "grouped events are not grouped again";
    MEvent* group = root->findVirtualGroupOf(a);
    ASSERT_NE(group, nullptr);
    MEvent* first = group->getNode()->getEventAt(0);
    MEvent* other = first == a ? static_cast<MEvent*>(b) : static_cast<MEvent*>(a);
    select({ other });
    EXPECT_TRUE(first->isSelected()) << "selecting a member selects its group";
    EXPECT_EQ(send("Ungroup"), 1);
    EXPECT_STREQ(lastUndoTitle(), "Remove Group");
    EXPECT_FALSE(other->hasFlag(MEvent::inVirtualGroupFlag));
}

TEST_F(TrackEditTest, LockStartsFromTheCombinedLocksAndUnlockClearsThem) {
    MPartEvent* a = addEvent(tracks[0], 1.0, 1.0);
    MPartEvent* b = addEvent(tracks[1], 1.0, 1.0);
    select({ a, b });
    EXPECT_EQ(send("Unlock", true), -1) << "nothing locked";
    EXPECT_EQ(send("Lock"), 1) << "no locks yet: the standard lock without a dialog";
    EXPECT_STREQ(lastUndoTitle(), "Lock Events");
    for (MEvent* event : { static_cast<MEvent*>(a), static_cast<MEvent*>(b) })
        EXPECT_EQ(event->getFlags() & MEvent::lockFlagsMask, MEvent::lockFlagsMask);
    EXPECT_EQ(send("Unlock"), 1);
    EXPECT_STREQ(lastUndoTitle(), "Unlock Events");
    EXPECT_FALSE(a->isLocked());
    root->getHistory()->undo();
    EXPECT_TRUE(a->isLocked());
}

TEST_F(TrackEditTest, MoveToBackGoesBelowTheLaneAndSelectsTheUncoveredEvent) {
    auto ranked = [this](double start, double length, std::int32_t priority) {
        auto* event = new RankedEvent;
        event->setStart(start);
        event->setLength(length);
        event->setPriority(priority);
        tracks[0]->getNode()->insertEvent(event);
        return event;
    };
    RankedEvent* low = ranked(0.0, 10.0, 5);
    RankedEvent* middle = ranked(2.0, 6.0, 7);
    RankedEvent* top = ranked(3.0, 3.0, 9);
    select({ top });
    EXPECT_EQ(send("Move to Back"), 1);
    EXPECT_EQ(top->getPriority(), 4) << "9 + (5 - 9) - 1";
    EXPECT_TRUE(middle->isSelected()) << "the event now in view";
    EXPECT_FALSE(top->isSelected());
    EXPECT_STREQ(lastUndoTitle(), "Move to Back");
    select({ low });
    EXPECT_EQ(send("Move to Front"), 1);
    EXPECT_GT(low->getPriority(), 9);
    EXPECT_STREQ(lastUndoTitle(), "To Front");
}

TEST_F(TrackEditTest, SelectObjectsNamingATrackSelectsItsRowAndEmptiesTheEvents) {
    MPartEvent* a = addEvent(tracks[0], 1.0, 1.0);
    MPartEvent* b = addEvent(tracks[2], 1.0, 1.0);
    select({ a });
    CmLinkedList named;
    named.add(tracks[1]);
    FMessage message("Select Objects");
    message.addObjectAttribute("List", &named, false);
    EXPECT_EQ(list->handleMessage(&message), 1);
    EXPECT_EQ(list->getSelection()->getCount(), 0);
    EXPECT_TRUE(tracks[1]->isSelected());
    CmLinkedList events;
    events.add(b);
    FMessage second("Select Objects");
    second.addObjectAttribute("List", &events, false);
    EXPECT_EQ(list->handleMessage(&second), 1);
    EXPECT_TRUE(b->isSelected());
    FMessage without("Select Objects");
    EXPECT_EQ(list->handleMessage(&without), -1);
}

// "Select All on Tracks" with a range on one lane covers the lane's events: to the last
// event's end, or to its start on a track of points, whose events have no length.
TEST_F(TrackEditTest, SelectAllOnATrackOfPointsEndsTheRangeAtItsLastPoint) {
    addEvent(tracks[0], 1.0, 2.0);
    addEvent(tracks[0], 4.0, 3.0);
    addEvent(tracks[1], 1.0, 2.0);
    addEvent(tracks[1], 4.0, 3.0);
    tracks[1]->setTrackFlags(tracks[1]->getTrackFlags() | MTrackEvent::pointEventsFlag);
    selectRange(0.0, 0.5, 0, 0);
    struct Case {
        int lane;
        double end;
    };
    for (const Case c : { Case { 0, 7.0 }, Case { 1, 4.0 } }) {
        FSharedHolder<GAction> action(new GAction("Edit", "Select All on Tracks"));
        action->addObjectAttribute("TrackView", lane(c.lane), false);
        EXPECT_EQ(send(action.get()), 1);
        EXPECT_EQ(rangeStart(), 1.0) << "lane " << c.lane;
        EXPECT_EQ(rangeEnd(), c.end) << "lane " << c.lane;
    }
}

// Answers a count question: the value box gets the count, then OK (or Cancel for 0).
void answerCount(UWindow* front, int count) {
    UValueBox* box = nullptr;
    std::vector<UView*> views { front };
    while (!views.empty() && !box) {
        UView* view = views.back();
        views.pop_back();
        box = dynamic_cast<UValueBox*>(view);
        for (UView* each = view->getFirstSubview(); each; each = view->getNextSubview(each)) views.push_back(each);
    }
    ASSERT_NE(box, nullptr);
    box->getValueObject()->userSetValue(count);
    views = { front };
    while (!views.empty()) {
        UView* view = views.back();
        views.pop_back();
        auto* control = dynamic_cast<UControl*>(view);
        const std::int32_t wanted = count > 0 ? PParamDialog::okTag : PParamDialog::cancelTag;
        if (control && control->getValueObject() && control->getValueObject()->getClient() == front &&
            control->getValueObject()->getTag() == wanted) {
            control->getValueObject()->userSetValue(1);
            return;
        }
        for (UView* each = view->getFirstSubview(); each; each = view->getNextSubview(each)) views.push_back(each);
    }
    ADD_FAILURE() << "no button";
}

TEST_F(TrackEditTest, RepeatAsksForTheCountAndPutsTheCopiesOneAfterTheOther) {
    MPartEvent* a = addEvent(tracks[0], 1.0, 2.0);
    select({ a });
    {
        ModalScript cancel(controller, [](UWindow* front) { answerCount(front, 0); });
        EXPECT_EQ(send("Repeat"), -1);
        EXPECT_EQ(spans(0), Spans({ { 1, 3 } }));
    }
    ModalScript three(controller, [](UWindow* front) { answerCount(front, 3); });
    EXPECT_EQ(send("Repeat"), 1);
    EXPECT_EQ(spans(0), Spans({ { 1, 3 }, { 3, 5 }, { 5, 7 }, { 7, 9 } }));
    EXPECT_STREQ(lastUndoTitle(), "Repeat");
    EXPECT_EQ(steps(), 1);
}

TEST_F(TrackEditTest, RepeatRangeFillsBehindTheRange) {
    addEvent(tracks[0], 2.0, 2.0);
    selectRange(2.0, 4.0, 0, 0);
    {
        ModalScript cancel(controller, [](UWindow* front) { answerCount(front, 0); });
        EXPECT_EQ(send("Repeat"), -1);
    }
    ModalScript three(controller, [](UWindow* front) { answerCount(front, 3); });
    EXPECT_EQ(send("Repeat"), 1);
    EXPECT_EQ(spans(0), Spans({ { 2, 4 }, { 4, 6 }, { 6, 8 }, { 8, 10 } }));
    EXPECT_DOUBLE_EQ(rangeStart(), 2.0) << "the range stays";
}

TEST_F(TrackEditTest, NudgingARangeWithEventSnappingJumpsToTheNextEventEdge) {
    addEvent(tracks[0], 2.0, 1.0);
    addEvent(tracks[0], 6.0, 2.0);
    editor->getSnapValue()->setValue(1);
    snapper->setMode(PSnapper::eventsCursorMode);
    const struct {
        const char* name;
        double from;
        double to;
    } cases[] { { "Right", 4.0, 6.0 }, { "Left", 4.0, 3.0 }, { "Left", 1.0, 0.0 }, { "Right", 9.0, 9.0 } };
    for (const auto& each : cases) {
        SCOPED_TRACE(testing::Message() << each.name << " from " << each.from);
        selectRange(each.from, each.from + 1.0, 0, 0);
        FSharedHolder<GAction> nudge(new GAction("Nudge", each.name));
        EXPECT_EQ(send(nudge.get()), 1);
        EXPECT_DOUBLE_EQ(rangeStart(), each.to);
        EXPECT_DOUBLE_EQ(rangeEnd(), each.to + 1.0) << "both edges move";
    }
}

// ---- Routing -------------------------------------------------------------------------------

// A lane that notes the actions of other categories it is offered.
class NotingLane : public PTrackView {
public:
    using PTrackView::PTrackView;
    int handleMessage(FMessage* message) override {
        auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
        if (!action || action->getCategory() != "Audio") return PTrackView::handleMessage(message);
        heard.push_back(action->getName().getChars());
        if (answer == 2) action->setTarget(this);
        return answer;
    }
    std::vector<std::string> heard;
    int answer { 0 };
};

CmObject* makeNotingLane(CmObject* model, CmObject* argument) {
    return new NotingLane(static_cast<MTrackEvent*>(model), dynamic_cast<MEditContext*>(argument));
}

TEST_F(TrackEditTest, OtherCategoriesGoLaneByLaneOverTheRangesLanesOnly) {
    PComponentRegistry noting;
    noting.registerView("MTrackEvent", PTrackViewList::laneViewKind, "Noting", &makeNotingLane);
    for (const char* name : { "Four", "Five", "Six" }) tracks.push_back(addTrack(name));
    tracksChanged();
    ASSERT_EQ(list->countLanes(), 6);
    std::vector<NotingLane*> noted;
    for (int index = 3; index < 6; ++index) noted.push_back(dynamic_cast<NotingLane*>(lane(index)));
    ASSERT_NE(noted[0], nullptr);
    PRangeSelection* range = selectRange(1.0, 2.0, 3, 5);
    range->deselectRow(4);
    FSharedHolder<GAction> action(new GAction("Audio", "Normalize"));
    EXPECT_EQ(send(action.get(), true), 0) << "no lane can, nor the base";
    EXPECT_EQ(noted[0]->heard.size(), 1u);
    EXPECT_TRUE(noted[1]->heard.empty()) << "a lane the range leaves out";
    EXPECT_EQ(noted[2]->heard.size(), 1u);
    noted[0]->answer = -1;
    EXPECT_EQ(send(action.get()), -1) << "the first refusal ends the command";
    EXPECT_EQ(noted[2]->heard.size(), 1u) << "later lanes are not asked";
    EXPECT_EQ(steps(), 0);
}

// Lanes that each took their part give the command its name in the user's language.
TEST_F(TrackEditTest, ACommandCarriedOutLaneByLaneIsTitledWithItsTranslatedName) {
    PComponentRegistry noting;
    noting.registerView("MTrackEvent", PTrackViewList::laneViewKind, "Noting", &makeNotingLane);
    for (const char* name : { "Four", "Five" }) tracks.push_back(addTrack(name));
    tracksChanged();
    auto* first = dynamic_cast<NotingLane*>(lane(3));
    auto* second = dynamic_cast<NotingLane*>(lane(4));
    ASSERT_TRUE(first && second);
    first->answer = 2;
    second->answer = 2;
    selectRange(1.0, 2.0, 3, 4);
    const UTranslateFunction before =
        setTranslateFunction([](const char* key) { return std::string(key) == "Normalize" ? "Normaliser" : key; });
    FSharedHolder<GAction> action(new GAction("Audio", "Normalize"));
    const int answer = send(action.get());
    setTranslateFunction(before);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(second->heard.size(), 1u) << "every lane took its part";
    EXPECT_STREQ(action->getTitle().getChars(), "Normaliser");
}

TEST_F(TrackEditTest, AnEmptyRangePlaysFromItsStartOrStopsThePlay) {
    selectRange(12.0, 12.0, 0, 0);
    FSharedHolder<GAction> play(new GAction("Audio", "Play Selection Range"));
    EXPECT_EQ(send(play.get(), true), 1);
    EXPECT_EQ(send(play.get()), 1);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !device->isStopped(); }, std::chrono::seconds(5),
                                       std::chrono::milliseconds(2)));
    EXPECT_GE(device->getPosition().getValue(), 12.0);
    EXPECT_EQ(send(play.get()), 1);
    EXPECT_TRUE(testsupport::waitUntil([&] { return device->isStopped(); }, std::chrono::seconds(5),
                                       std::chrono::milliseconds(2)));
}

TEST_F(TrackEditTest, RecordSnapMovesTheTimeToTheNearestPreviousOrNextGridLine) {
    const double at = 3.3;
    double snapped[3] {};
    for (int mode = 0; mode < 3; ++mode) {
        FSharedHolder<TTime> time(new TTime(TTimeDomain(), at));
        FMessage message("Record Snap");
        message.addIntAttribute("Mode", mode);
        message.addObjectAttribute("Time", time.get(), false);
        EXPECT_EQ(list->handleMessage(&message), 1);
        snapped[mode] = time->getValue();
    }
    EXPECT_LT(snapped[1], at);
    EXPECT_GT(snapped[2], at);
    const double nearer = at - snapped[1] <= snapped[2] - at ? snapped[1] : snapped[2];
    EXPECT_DOUBLE_EQ(snapped[0], nearer);
    FMessage without("Record Snap");
    EXPECT_EQ(list->handleMessage(&without), -1);
}

// ---- Tool commands -------------------------------------------------------------------------

TEST_F(TrackEditTest, TheSplitToolSplitsTheClickedEventsAndTheMembersOfTheirGroups) {
    MPartEvent* a = addEvent(tracks[0], 10.0, 10.0);
    MPartEvent* grouped = addEvent(tracks[1], 3.0, 3.0);
    MPartEvent* before = addEvent(tracks[2], 2.0, 1.0);
    MPartEvent* across = addEvent(tracks[2], 3.5, 2.0);
    select({ grouped, before, across });
    ASSERT_EQ(send("Group"), 1);
    FSharedHolder<GAction> action(new GAction("Edit", "Split"));
    CmLinkedList clicked;
    clicked.add(a);
    action->addObjectAttribute("Objects", &clicked, false);
    action->addObjectAttribute("Point", new UPoint(140, 5), true);
    EXPECT_EQ(send(action.get(), true), -1) << "only the tool sends it";
    EXPECT_EQ(send(action.get()), 1);
    EXPECT_EQ(spans(0), Spans({ { 10, 14 }, { 14, 20 } }));
    EXPECT_STREQ(lastUndoTitle(), "Split");
    FSharedHolder<GAction> second(new GAction("Edit", "Split"));
    CmLinkedList member;
    member.add(grouped);
    second->addObjectAttribute("Objects", &member, false);
    second->addObjectAttribute("Point", new UPoint(40, 5), true);
    EXPECT_EQ(send(second.get()), 1);
    EXPECT_EQ(spans(1), Spans({ { 3, 4 }, { 4, 6 } }));
    EXPECT_EQ(spans(2), Spans({ { 2, 3 }, { 3.5, 4 }, { 4, 5.5 } })) << "every member across the time";
    ASSERT_EQ(root->getVirtualGroupCount(), 2) << "a left and a right group";
    MEvent* leftGroup = root->findVirtualGroupOf(before);
    ASSERT_NE(leftGroup, nullptr);
    Spans left;
    for (int index = 0; index < leftGroup->getNode()->getEventCount(); ++index) {
        MEvent* member = leftGroup->getNode()->getEventAt(index);
        left.emplace_back(member->getStart(), member->getStart() + member->getLength());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, Spans({ { 2, 3 }, { 3, 4 }, { 3.5, 4 } }));
    root->getHistory()->undo();
    EXPECT_EQ(root->getVirtualGroupCount(), 1);
    EXPECT_EQ(spans(1), Spans({ { 3, 6 } }));
    EXPECT_EQ(root->findVirtualGroupOf(grouped), root->findVirtualGroupOf(across)) << "the old group is back";
}

TEST_F(TrackEditTest, TheGlueToolJoinsAnEventWithTheNextOne) {
    MPartEvent* first = addEvent(tracks[0], 10.0, 2.0, "First");
    addEvent(tracks[0], 12.0, 3.0, "Second");
    addEvent(tracks[0], 30.0, 1.0, "Third");
    FSharedHolder<GAction> action(new GAction("Edit", "Glue"));
    action->addObjectAttribute("Object", first, false);
    action->addObjectAttribute("Point", new UPoint(115, 5), true);
    EXPECT_EQ(send(action.get()), 1);
    EXPECT_EQ(spans(0), Spans({ { 10, 15 }, { 30, 31 } }));
    EXPECT_STREQ(lastUndoTitle(), "Glue");
    root->getHistory()->undo();
    EXPECT_EQ(spans(0), Spans({ { 10, 12 }, { 12, 15 }, { 30, 31 } }));
}

// Presses the control whose value has the tag and reports to the window.
void pressTagged(UWindow* window, std::int32_t tag) {
    std::vector<UView*> views { window };
    while (!views.empty()) {
        UView* view = views.back();
        views.pop_back();
        auto* control = dynamic_cast<UControl*>(view);
        if (control && control->getValueObject() && control->getValueObject()->getClient() == window &&
            control->getValueObject()->getTag() == tag) {
            control->getValueObject()->userSetValue(1);
            return;
        }
        for (UView* each = view->getFirstSubview(); each; each = view->getNextSubview(each)) views.push_back(each);
    }
    ADD_FAILURE() << "no control with tag " << tag;
}

CmObject* makeEditorWindow(CmObject*, CmObject*) {
    auto* window = new TestWindow(URect(100, 100, 400, 300));
    return window;
}

TEST_F(TrackEditTest, OpenMakesAnEditorPerSelectedEventAndAsksBeforeMany) {
    registry->registerView("MPartEvent", 203, "Editor", &makeEditorWindow);
    std::vector<MEvent*> events;
    for (int index = 0; index < 11; ++index) events.push_back(addEvent(tracks[index % 3], index * 3.0, 1.0));
    select(events);
    ModalScript refuse(controller, [](UWindow* front) { front->close(); });
    EXPECT_EQ(send("Open"), -1) << "more than ten events ask first";
    EXPECT_EQ(editor->getOwnedWindows().getCount(), 0);
    select({ events[0], events[1], events[2] });
    EXPECT_EQ(send("Open"), 1);
    EXPECT_EQ(editor->getOwnedWindows().getCount(), 3) << "owned by the list's window";
    for (UWindow* window : editorWindows()) window->close();
    settle();
    select(events);
    int asked = 0;
    ModalScript proceed(controller, [&](UWindow* front) {
        ++asked;
        pressTagged(front, UAlert::checkBoxTag);
        pressTagged(front, 1);
    });
    EXPECT_EQ(send("Open"), 1);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(editorWindows().size(), 11u);
    for (UWindow* window : editorWindows()) window->close();
    settle();
    EXPECT_EQ(send("Open"), 1) << "not asked again once the box was ticked";
    EXPECT_EQ(asked, 1);
}

// ---- Drags ---------------------------------------------------------------------------------

FSharedHolder<GAction> dragAction(const char* name, const UPoint& origin, const UPoint& destination) {
    FSharedHolder<GAction> action(new GAction("Edit", name));
    action->addObjectAttribute("Origin", new UPoint(origin), true);
    action->addObjectAttribute("Destination", new UPoint(destination), true);
    return action;
}

TEST_F(TrackEditTest, ADragMovesTheSelectionByLanesAndTimeInOneStep) {
    MPartEvent* a = addEvent(tracks[0], 10.0, 2.0);
    MPartEvent* b = addEvent(tracks[1], 14.0, 1.0);
    select({ a, b });
    auto action = dragAction("Move", inList(0, 100, 5), inList(1, 150, 5));
    EXPECT_EQ(send(action.get(), true), -1) << "drags are never offered";
    EXPECT_EQ(send(action.get()), 1);
    EXPECT_EQ(spans(0), Spans());
    EXPECT_EQ(spans(1), Spans({ { 15, 17 } }));
    EXPECT_EQ(spans(2), Spans({ { 19, 20 } }));
    EXPECT_STREQ(lastUndoTitle(), "Move Events");
    EXPECT_EQ(steps(), 1);
    root->getHistory()->undo();
    EXPECT_EQ(spans(0), Spans({ { 10, 12 } }));
    EXPECT_EQ(spans(1), Spans({ { 14, 15 } }));
}

TEST_F(TrackEditTest, ADragBelowTheLastLaneMovesTheEventsToANewTrack) {
    PartTrackKind kind;
    MTrackKindRegistry::registerFactory(&kind);
    MPartEvent* c = addEvent(tracks[2], 14.0, 1.0);
    select({ c });
    const int below = lane(2)->getFrame().getHeight();
    ASSERT_EQ(list->rowAt(inList(2, 140, 5 + below).y), 3) << "the row under the last lane";
    auto action = dragAction("Move", inList(2, 140, 5), inList(2, 140, 5 + below));
    EXPECT_EQ(send(action.get()), 1);
    EXPECT_EQ(spans(2), Spans());
    ASSERT_EQ(root->getNode()->getEventCount(), 4);
    MEvent* added = root->getNode()->getEventAt(3);
    ASSERT_EQ(added->getNode()->getEventCount(), 1);
    EXPECT_EQ(added->getNode()->getEventAt(0), c);
    EXPECT_EQ(steps(), 1);
    root->getHistory()->undo();
    EXPECT_EQ(root->getNode()->getEventCount(), 3);
    EXPECT_EQ(spans(2), Spans({ { 14, 15 } }));
    MTrackKindRegistry::unregisterFactory(&kind);
}

// A file's name stands for a dropped file: a track kind takes it, and its lane makes a part
// event of its own for it, as a lane makes an event of a dropped file.
bool isDroppedFile(CmObject* object) {
    return object && object->isKindOf("CmString");
}

class PlacingPartHandler : public PartDrawingHandler {
public:
    MEvent* placeEvent(MContext* context, CmObject* object, double time) override {
        if (!isDroppedFile(object)) return nullptr;
        auto* event = new MPartEvent;
        event->setLength(1.0);
        if (context) context->setStart(event, time);
        return event;
    }
};

class PlacingPartTrack : public MTrackEvent {
public:
    using MTrackEvent::MTrackEvent;
    CmObject* clone() const override { return new PlacingPartTrack(*this); }
    MEventEditHandler* getEditHandler() const override {
        static PlacingPartHandler handler;
        return &handler;
    }
};

class PlacingPartTrackKind : public MTrackKindFactory {
public:
    MEvent* create(CmObject*, MRoot*) override {
        FSharedHolder<MPartNode> node(new MPartNode("Made"));
        return new PlacingPartTrack(node.get(), nullptr);
    }
    bool accepts(CmObject* object, MRoot*) override {
        return isDroppedFile(object) || (object && object->isKindOf("MPartEvent"));
    }
};

// Every way the lanes make a track for events (a drag below the last lane, rows inserted as
// new tracks, an object dropped below the lanes, a paste past the last lane) gives it a
// colour of the table, never the black of a colour never set; tracks made together differ.
TEST_F(TrackEditTest, ATrackMadeForEventsTakesAColourOfTheTable) {
    PlacingPartTrackKind kind;
    MTrackKindRegistry::registerFactory(&kind);
    const std::unique_ptr<PlacingPartTrackKind, void (*)(PlacingPartTrackKind*)> registered(
        &kind, [](PlacingPartTrackKind* made) { MTrackKindRegistry::unregisterFactory(made); });
    MPartEvent* a = addEvent(tracks[1], 1.0, 1.0);
    MPartEvent* b = addEvent(tracks[2], 1.5, 1.0);
    const auto insert = [&](MTransferMatrix* matrix) {
        FSharedHolder<GAction> action(new GAction("Edit", "Insert"));
        action->addObjectAttribute("Transfer", matrix, false);
        action->addObjectAttribute("Time", new TTime(TTimeDomain(), 30.0), true);
        action->addIntAttribute("NewTracks", 1);
        return send(action.get());
    };
    struct Case {
        const char* way;
        std::function<int()> make;
        int made;
    };
    const Case cases[] {
        { "a drag below the last lane",
          [&] {
              select({ b });
              const int below = lane(2)->getFrame().getHeight();
              auto action = dragAction("Move", inList(2, 20, 5), inList(2, 20, 5 + below));
              return send(action.get());
          },
          1 },
        { "two rows inserted as new tracks",
          [&] {
              FSharedHolder<MTransferMatrix> matrix(new MTransferMatrix);
              matrix->buildFrom(root.get(), { { lane(1)->getContext(), { a } }, { lane(2)->getContext(), { b } } });
              return insert(matrix.get());
          },
          2 },
        { "an object dropped below the lanes",
          [&] {
              FSharedHolder<MTransferMatrix> matrix(new MTransferMatrix);
              matrix->addEntry({ 0.0, new CmString("take.wav") });
              return insert(matrix.get());
          },
          1 },
        { "a paste past the last lane",
          [&] {
              select({ a, b });
              EXPECT_EQ(send("Copy"), 1);
              selectRange(10.0, 12.0, 2, 2);
              const int answer = send("Paste");
              return answer;
          },
          1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        ASSERT_EQ(c.make(), 1);
        ASSERT_EQ(root->getNode()->getEventCount(), 3 + c.made);
        std::vector<std::uint32_t> colours;
        for (int at = 3; at < 3 + c.made; ++at) {
            auto* track = dynamic_cast<MTrackEvent*>(root->getNode()->getEventAt(at));
            ASSERT_NE(track, nullptr);
            const auto rgb = static_cast<std::uint32_t>(track->getFirstValue()) & 0xFFFFFFu;
            EXPECT_NE(rgb, 0u) << "black, a colour never set";
            EXPECT_NE(rgb, PTrackColors::values[0]) << "white shows no colour";
            EXPECT_NE(std::find(std::begin(PTrackColors::values), std::end(PTrackColors::values), rgb),
                      std::end(PTrackColors::values))
                << std::hex << rgb;
            for (const std::uint32_t other : colours) EXPECT_NE(rgb, other) << "tracks made together";
            colours.push_back(rgb);
        }
        root->getHistory()->undo();
        ASSERT_EQ(root->getNode()->getEventCount(), 3) << "undo takes the new tracks away";
    }
    UClipboard::getInstance()->removeAll();
}

TEST_F(TrackEditTest, ADragUpPastTheFirstLaneIsHeldAtLaneZero) {
    MPartEvent* b = addEvent(tracks[1], 14.0, 1.0);
    select({ b });
    auto action = dragAction("Move", inList(1, 140, 5), UPoint(140, -200));
    URect pack;
    list->getObjectRect(b, pack);
    action->addObjectAttribute("Pack Size", new URect(pack), true);
    EXPECT_EQ(send(action.get()), 1);
    EXPECT_EQ(spans(0), Spans({ { 14, 15 } }));
}

TEST_F(TrackEditTest, ADraggedCopyLeavesTheSourceAndSelectsTheCopies) {
    MPartEvent* a = addEvent(tracks[0], 10.0, 2.0);
    a->setFlag(MEvent::positionLockedFlag, true);
    select({ a });
    auto action = dragAction("Duplicate", inList(0, 100, 5), inList(2, 300, 5));
    EXPECT_EQ(send(action.get()), 1);
    EXPECT_EQ(spans(0), Spans({ { 10, 12 } }));
    ASSERT_EQ(spans(2), Spans({ { 30, 32 } }));
    MEvent* copy = lane(2)->laneEvents().front();
    EXPECT_TRUE(copy->isSelected());
    EXPECT_FALSE(a->isSelected());
    EXPECT_FALSE(copy->hasFlag(MEvent::positionLockedFlag)) << "a copy is not locked";
    EXPECT_STREQ(lastUndoTitle(), "Duplicate");
}

TEST_F(TrackEditTest, ARangeMovedDownClearsItsDestinationUnlessShiftIsHeld) {
    PEventEdit::setDeleteOverlaps(true);
    addEvent(tracks[0], 1.0, 1.5);
    addEvent(tracks[1], 4.0, 0.5);
    selectRange(2.0, 4.0, 0, 0);
    auto action = dragAction("Move", inList(0, 20, 5), inList(1, 30, 5));
    EXPECT_EQ(send(action.get()), 1);
    EXPECT_EQ(spans(0), Spans({ { 1, 2 } }));
    EXPECT_EQ(spans(1), Spans({ { 3, 3.5 } })) << "the whole destination range is cleared";
    EXPECT_DOUBLE_EQ(rangeStart(), 3.0);
    EXPECT_STREQ(lastUndoTitle(), "Move Range");
    EXPECT_EQ(steps(), 1);
    root->getHistory()->undo();
    EXPECT_EQ(spans(0), Spans({ { 1, 2.5 } }));
    EXPECT_EQ(spans(1), Spans({ { 4, 4.5 } }));
    selectRange(2.0, 4.0, 0, 0);
    auto held = dragAction("Duplicate", inList(0, 20, 5), inList(1, 30, 5));
    holding(win::VK_LSHIFT, [&] { EXPECT_EQ(send(held.get()), 1); });
    EXPECT_EQ(spans(0), Spans({ { 1, 2.5 } })) << "a copy leaves the source";
    EXPECT_EQ(spans(1), Spans({ { 3, 3.5 }, { 4, 4.5 } }));
    EXPECT_STREQ(lastUndoTitle(), "Duplicate Range");
}

// ---- Draw tool ---------------------------------------------------------------------------

TEST_F(TrackEditTest, TheDrawToolMakesAnEventOverTheDraggedColumns) {
    FSharedHolder<GDrawTool> draw(new GDrawTool);
    list->setTool(draw.get());
    gesture({ onScreen(1, 100, 10), onScreen(1, 200, 10), onScreen(1, 300, 10) });
    EXPECT_EQ(spans(1), Spans({ { 10, 30 } }));
    EXPECT_STREQ(lastUndoTitle(), "Create Event");
    gesture({ onScreen(1, 100, 10), onScreen(1, 250, 10) });
    EXPECT_EQ(spans(1), Spans({ { 10, 30 } })) << "nothing at the start of an existing event";
    gesture({ onScreen(2, 500, 10), onScreen(2, 500, 10) });
    EXPECT_EQ(spans(2), Spans()) << "a drag without width";
    EXPECT_EQ(steps(), 1);
}

// ---- Nudging -------------------------------------------------------------------------------

TEST_F(TrackEditTest, NudgingLeftStopsAtTheProjectStart) {
    const double step = list->getTimeScale()->getSnapLength();
    ASSERT_GT(step, 0.0);
    MPartEvent* a = addEvent(tracks[0], 0.3 * step, step);
    MPartEvent* b = addEvent(tracks[1], 2.0 * step, step);
    select({ a, b });
    FSharedHolder<GAction> left(new GAction("Nudge", "Left"));
    EXPECT_EQ(send(left.get()), 1);
    EXPECT_NEAR(a->getStart(), 0.0, 1e-9);
    EXPECT_NEAR(b->getStart(), 1.7 * step, 1e-9) << "the whole selection moves as far as the earliest can";
    EXPECT_STREQ(lastUndoTitle(), "Nudge");
    EXPECT_EQ(send(left.get()), -1) << "an event at 0";
    TTime shownStart;
    TTime shownEnd;
    ASSERT_TRUE(editor->getVisibleRange(shownStart, shownEnd));
    MPartEvent* wide = addEvent(tracks[2], 5.0 * step, 200.0);
    select({ wide });
    FSharedHolder<GAction> wider(new GAction("Nudge", "Right"));
    EXPECT_EQ(send(wider.get()), 1);
    TTime movedStart;
    TTime movedEnd;
    ASSERT_TRUE(editor->getVisibleRange(movedStart, movedEnd));
    EXPECT_NEAR(movedStart.getValue() - shownStart.getValue(), step, 0.2 * step)
        << "a selection wider than the view moves the view by the step";
    select({ a, b });
    FSharedHolder<GAction> right(new GAction("Nudge", "End Right"));
    EXPECT_EQ(send(right.get()), 1);
    EXPECT_NEAR(a->getLength(), 2.0 * step, 1e-9);
    EXPECT_NEAR(a->getStart(), 0.0, 1e-9);
}

// ---- Range selection -------------------------------------------------------------------------

TEST_F(TrackEditTest, RangeDeleteAndDeleteTime) {
    addEvent(tracks[0], 1.0, 4.0);
    selectRange(2.0, 4.0, 0, 0);
    EXPECT_EQ(send("Delete"), 1);
    EXPECT_EQ(spans(0), Spans({ { 1, 2 }, { 4, 5 } }));
    EXPECT_DOUBLE_EQ(rangeEnd(), 2.0) << "the range becomes its start";
    root->getHistory()->undo();
    selectRange(2.0, 4.0, 0, 0);
    EXPECT_EQ(send("Delete Time"), 1);
    EXPECT_EQ(spans(0), Spans({ { 1, 2 }, { 2, 3 } }));
    EXPECT_STREQ(lastUndoTitle(), "Delete Time");
}

TEST_F(TrackEditTest, RangeInsertSilenceAndCrop) {
    addEvent(tracks[0], 1.0, 4.0);
    addEvent(tracks[0], 8.0, 1.0);
    addEvent(tracks[1], 1.0, 4.0);
    addEvent(tracks[1], 3.0, 3.0);
    addEvent(tracks[1], 0.0, 1.0);
    selectRange(2.0, 4.0, 0, 0);
    EXPECT_EQ(send("Insert Silence"), 1);
    EXPECT_EQ(spans(0), Spans({ { 1, 2 }, { 4, 7 }, { 10, 11 } }));
    EXPECT_EQ(spans(1), Spans({ { 0, 1 }, { 1, 5 }, { 3, 6 } })) << "lanes outside the range stay";
    selectRange(2.0, 4.0, 1, 1);
    EXPECT_EQ(send("Crop Range"), 1);
    EXPECT_EQ(spans(1), Spans({ { 0, 1 }, { 2, 4 }, { 3, 4 } }));
    EXPECT_STREQ(lastUndoTitle(), "Crop Range");
}

TEST_F(TrackEditTest, RangeDuplicateFollowsTheRangeAndOneUndoRemovesIt) {
    addEvent(tracks[0], 2.0, 2.0);
    selectRange(2.0, 4.0, 0, 0);
    EXPECT_EQ(send("Duplicate"), 1);
    EXPECT_EQ(spans(0), Spans({ { 2, 4 }, { 4, 6 } }));
    EXPECT_DOUBLE_EQ(rangeStart(), 4.0);
    EXPECT_DOUBLE_EQ(rangeEnd(), 6.0);
    root->getHistory()->undo();
    EXPECT_EQ(spans(0), Spans({ { 2, 4 } }));
}

TEST_F(TrackEditTest, RangeCopyTrimsTheCopyToTheRange) {
    addEvent(tracks[0], 0.0, 5.0);
    selectRange(1.0, 3.0, 0, 0);
    EXPECT_EQ(send("Copy"), 1);
    auto* matrix = dynamic_cast<MTransferMatrix*>(UClipboard::getInstance()->getObjectAt(0, 0, nullptr, nullptr));
    ASSERT_NE(matrix, nullptr);
    ASSERT_EQ(matrix->getTrackCount(), 1);
    ASSERT_EQ(matrix->getTrackAt(0)->getEvents().size(), 1u);
    MEvent* copy = matrix->getTrackAt(0)->getEvents().front();
    EXPECT_DOUBLE_EQ(copy->getStart(), 0.0);
    EXPECT_DOUBLE_EQ(copy->getLength(), 2.0) << "cut at both edges of the range";
    UClipboard::getInstance()->removeAll();
}

TEST_F(TrackEditTest, FillLoopRepeatsTheSelectionUpToTheRightLocator) {
    MPartEvent* a = addEvent(tracks[0], 0.0, 4.0);
    addEvent(tracks[0], 9.0, 1.0);
    select({ a });
    device->setLocators(TTime(TTimeDomain(), 17.0), TTime(TTimeDomain(), 8.0), false);
    EXPECT_EQ(send("Fill Loop"), -1) << "locators out of order";
    device->setLocators(TTime(TTimeDomain(), 8.0), TTime(TTimeDomain(), 17.0), false);
    EXPECT_EQ(send("Fill Loop"), 1);
    EXPECT_EQ(spans(0), Spans({ { 0, 4 }, { 8, 12 }, { 12, 16 }, { 16, 17 } })) << "the loop is emptied first";
    EXPECT_STREQ(lastUndoTitle(), "Fill Loop");
}

// ---- Drops from elsewhere -------------------------------------------------------------------

// Drops from another view: a matrix whose first row is 3 dropped at lane 5
// starts on lane 5 at the mouse's time; an object below the last lane makes
// a track; each is one "Drop into project" step that undoes and redoes.
TEST_F(TrackEditTest, ADropFromAnotherViewPastesAtTheMousesTimeAndLaneAsOneStep) {
    PlacingPartTrackKind kind;
    MTrackKindRegistry::registerFactory(&kind);
    const std::unique_ptr<PlacingPartTrackKind, void (*)(PlacingPartTrackKind*)> registered(
        &kind, [](PlacingPartTrackKind* made) { MTrackKindRegistry::unregisterFactory(made); });
    for (const char* name : { "Four", "Five", "Six" }) tracks.push_back(addTrack(name));
    tracksChanged();
    for (int index = 3; index < list->countLanes(); ++index)
        lane(index)->getContext()->setEditHandler(std::make_unique<PartDrawingHandler>());
    FSharedHolder<MTransferMatrix> matrix(new MTransferMatrix);
    auto* row = new MTransferTrack(lane(3)->getContext(), 3);
    auto* copied = new MPartEvent;
    copied->setLength(1.0);
    row->addEvent(copied);
    matrix->addTrack(row);
    matrix->setLength(1.0);
    ASSERT_EQ(matrix->getFirstTrackIndex(), 3);
    const int below = lane(5)->getFrame().bottom + 20 - lane(5)->getFrame().top;
    struct Case {
        const char* name;
        CmObject* object;
        UPoint at;
        std::function<bool()> landed;
    };
    const Case cases[] = {
        { "a matrix with first row 3 at lane 5", matrix.get(), inList(5, 400, 5),
          [&] {
              return spans(5) == Spans { { 40.0, 41.0 } };
          } },
        { "an object below the last lane", new CmString("take.wav"), inList(5, 300, below),
          [&] { return root->getNode()->getEventCount() == 7; } },
    };
    UView other;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FSharedHolder<UDragPack> pack(new UDragPack(c.object, &other, 0));
        EXPECT_TRUE(list->acceptsObject(c.at, c.object));
        const int steps = undoCount();
        const std::string before = dump();
        ASSERT_EQ(list->drop(c.at, pack.get()), GViewer::dropDuplicated);
        EXPECT_EQ(undoCount(), steps + 1);
        EXPECT_STREQ(lastUndoTitle(), PTrackViewList::dropTitle);
        EXPECT_TRUE(c.landed());
        const std::string dropped = dump();
        root->getHistory()->undo();
        EXPECT_FALSE(c.landed()) << "undone";
        EXPECT_EQ(dump(), before) << "undone";
        root->getHistory()->redo();
        EXPECT_TRUE(c.landed()) << "redone";
        EXPECT_EQ(dump(), dropped) << "redone";
        root->getHistory()->undo();
    }
    cases[1].object->release();
}

// Lanes take only what their edit handler accepts; with Shift an object
// dropped on an empty part of a lane does nothing.
TEST_F(TrackEditTest, ALaneRefusesWhatItsHandlerRejectsAndShiftNeedsAnEvent) {
    FSharedHolder<CmString> text(new CmString("notes"));
    EXPECT_FALSE(list->acceptsObject(inList(0, 100, 5), text.get()));
    FSharedHolder<MPartEvent> part(new MPartEvent);
    part->setLength(1.0);
    EXPECT_TRUE(list->acceptsObject(inList(0, 100, 5), part.get()));
    addEvent(tracks[0], 10.0, 5.0);
    UView other;
    FSharedHolder<UDragPack> pack(new UDragPack(part.get(), &other, 0));
    const int steps = undoCount();
    int answer = -1;
    holding(win::VK_LSHIFT, [&] { answer = list->drop(inList(0, 500, 5), pack.get()); });
    EXPECT_EQ(answer, GViewer::dropRefused);
    holding(win::VK_LSHIFT, [&] { answer = list->drop(inList(0, 120, 5), pack.get()); });
    EXPECT_EQ(answer, GViewer::dropRefused) << "a plain lane replaces nothing";
    EXPECT_EQ(undoCount(), steps);
    EXPECT_EQ(spans(0), (Spans { { 10.0, 15.0 } }));
}

// A drag's grab offset leads from the grab point to the column of the
// selection's snap reference: the earliest event's snap point when it lies
// inside the event, else its start.
TEST_F(TrackEditTest, ADragSnapsTheSelectionsSnapPointNotTheMouse) {
    class SnappingEvent : public MPartEvent {
    public:
        CmObject* clone() const override { return new SnappingEvent(*this); }
        double getSecondaryOffset() const override { return snap; }
        void setSecondaryOffset(double value) override { snap = value; }

    private:
        double snap { 0.0 };
    };
    struct Case {
        double snap;
        int column;
    };
    const Case cases[] = { { 1.0, 110 }, { 0.0, 100 }, { 7.0, 100 } };
    for (const Case& c : cases) {
        auto* event = new SnappingEvent;
        event->setStart(10.0);
        event->setLength(5.0);
        event->setSecondaryOffset(c.snap);
        tracks[0]->getNode()->insertEvent(event);
        select({ event });
        UPoint offset;
        ASSERT_TRUE(list->getGrabOffset(UPoint(130, 3), nullptr, offset));
        EXPECT_EQ(offset.x, c.column - 130) << "snap point " << c.snap;
        list->getSelection()->removeAll();
        tracks[0]->getNode()->removeEvent(event);
        event->release();
    }
}

}  // namespace
