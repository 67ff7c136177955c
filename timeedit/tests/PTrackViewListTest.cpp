// The track view list and its lanes: lanes following the track list,
// stacking by the row scale, the locator band's repaint, drag row offsets,
// event drawing with overlap marks, hit tests, the event selection and its
// commands, keyboard navigation and locating on a click.

#include "collect/CmArray.h"
#include "collect/CmLinkedList.h"
#include "collect/CmString.h"
#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "engine/MEditContext.h"
#include "engine/MEventEditHandler.h"
#include "engine/MPartNode.h"
#include "engine/MTransferMatrix.h"
#include "graphed/GAction.h"
#include "graphed/GSelection.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/grid/UScale.h"
#include "gui/tests/TestCanvas.h"
#include "platform/win/Keys.h"
#include "platform/win/WindowSystem.h"
#include "testsupport/timeedit/TrackViewFixture.h"
#include "timeedit/MEventViewerSelection.h"
#include "timeedit/PTrackControls.h"
#include "timeedit/PTrackListEntry.h"
#include "timeedit/PTrackListSelection.h"
#include "transport/TTempoTrack.h"

#include <gtest/gtest.h>

namespace {

// Lanes whose contexts take any event.
class AcceptingHandler : public MEventEditHandler {
public:
    bool canAccept(MContext*, MEvent*, CmObject* object) override { return object && object->isKindOf("MEvent"); }
};

// A part whose snap point lies two seconds after its start.
class SnappedPart : public MPartEvent {
public:
    double getSecondaryOffset() const override { return 2.0; }
};

// Lanes that make a part of a text object: "snapped" gives a snapped part 4 s long, a number
// a part that long.
class PlacingHandler : public MEventEditHandler {
public:
    bool canAccept(MContext*, MEvent*, CmObject* object) override { return object && object->isKindOf("CmString"); }
    MEvent* placeEvent(MContext*, CmObject* object, double) override {
        const std::string text = static_cast<CmString*>(object)->getChars();
        MPartEvent* part = text == "snapped" ? new SnappedPart : new MPartEvent;
        part->setLength(text == "snapped" ? 4.0 : std::stod(text));
        return part;
    }
};

class TrackViewListTest : public TrackViewTest {
protected:
    void SetUp() override {
        TrackViewTest::SetUp();
        for (const char* name : { "One", "Two", "Three" }) tracks.push_back(addTrack(name));
        tracksChanged();
    }
    std::vector<PTrackView*> lanes() const {
        std::vector<PTrackView*> all;
        for (int index = 0; index < list->countLanes(); ++index) all.push_back(list->laneAt(index));
        return all;
    }
    std::vector<MTrackEvent*> laneTracks() const {
        std::vector<MTrackEvent*> all;
        for (PTrackView* each : lanes()) all.push_back(each->getTrack());
        return all;
    }
    GSelection* selection() const { return list->getSelection(); }
    void navigate(int direction, bool shift = false) {
        FMessage message("Navigation");
        message.addIntAttribute("Direction", direction);
        message.addIntAttribute("Modifiers", shift ? 1 : 0);
        list->handleMessage(&message);
    }

    std::vector<MTrackEvent*> tracks;
};

TEST_F(TrackViewListTest, LanesFollowTheTrackListAndStackByTheRowScale) {
    ASSERT_EQ(laneTracks(), tracks);
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(lane(index)->getFrame().top, 34 * index) << index;
        EXPECT_EQ(lane(index)->getFrame().bottom, 34 * (index + 1)) << index;
        EXPECT_TRUE(trackList->entryAt(index)->hasView(lane(index))) << "the lane is among its entry's views";
    }
    const std::vector<PTrackView*> before = lanes();
    trackList->moveEntry(trackList->entryAt(2), 0);
    tracksChanged();
    EXPECT_EQ(laneTracks(), (std::vector<MTrackEvent*> { tracks[2], tracks[0], tracks[1] }));
    EXPECT_EQ(lanes(), (std::vector<PTrackView*> { before[2], before[0], before[1] })) << "no lane made or destroyed";
    EXPECT_EQ(lane(0)->getFrame().top, 0);
    EXPECT_EQ(lane(2)->getFrame().top, 68) << "restacked";

    removeTrack(tracks[0]);
    tracksChanged();
    EXPECT_EQ(laneTracks(), (std::vector<MTrackEvent*> { tracks[2], tracks[1] }));
    EXPECT_EQ(lane(1), before[1]) << "the lower lane is kept";
    EXPECT_EQ(lane(1)->getFrame().top, 34) << "and moves up to its row";
}

TEST_F(TrackViewListTest, TheListIsAtLeastAsHighAsItsScrollViewAndGrowsWithItsLanes) {
    const int paneHeight = list->getSuperview()->getClientRect().getHeight();
    EXPECT_EQ(list->getFrame().getHeight(), paneHeight) << "three short lanes";
    trackList->entryAt(0)->setHeight(400);
    trackList->entryAt(1)->setHeight(400);
    settle();
    EXPECT_EQ(list->getFrame().getHeight(), 400 + 400 + 34 + PTrackList::defaultRowSize)
        << "the last lane's bottom plus the scale's default row";
}

TEST_F(TrackViewListTest, MovingALocatorRepaintsTheOldBandWideAndTheNewBandNarrower) {
    device->setLocators(TTime(TTimeDomain(), 10.0), TTime(TTimeDomain(), 20.0), false);
    settle();
    list->redrawn.clear();
    device->setLocators(TTime(TTimeDomain(), 30.0), TTime(TTimeDomain(), 20.0), false);
    settle();
    int left = 0;
    int right = 0;
    list->getLocatorBand(left, right);
    EXPECT_EQ(left, 200);
    EXPECT_EQ(right, 300) << "the band runs between the locators, ordered";
    ASSERT_FALSE(list->redrawn.empty());
    URect visible;
    list->getVisibleClientRect(visible);
    EXPECT_TRUE(list->redrawn.front().equals(URect(100 - 15, visible.top, 300 + 10, visible.bottom)))
        << list->redrawn.front().left << " " << list->redrawn.front().right;
}

TEST_F(TrackViewListTest, ADragThreeLanesUpFromLaneTwoIsClampedToLaneZero) {
    const URect pack(100, lane(2)->getFrame().top, 200, lane(2)->getFrame().bottom);
    const UPoint start = inList(2, 150, 10);
    EXPECT_EQ(list->getDragRowOffset(pack, start, inList(2, 150, 10).y - 3 * 34), -2);
    EXPECT_EQ(list->getDragRowOffset(pack, start, inList(0, 150, 10).y), -2);
    EXPECT_EQ(list->getDragRowOffset(pack, start, inList(1, 150, 10).y), -1);
}

TEST_F(TrackViewListTest, OverlapsAreMarkedInColourNineAndTransientEventsAreNotDrawn) {
    addEvent(tracks[0], 10.0, 10.0);  // columns 100-200
    addEvent(tracks[0], 15.0, 10.0);  // 150-250, drawn later
    MPartEvent* marked = addEvent(tracks[0], 40.0, 5.0);
    marked->setFlag(PTrackView::transientFlag, true);
    const UColor markColor(PTrackView::overlapColorIndex);
    for (bool marks : { true, false }) {
        lane(0)->setLaneFlags(PTrackView::selectionShownFlag | (marks ? 0 : PTrackView::noOverlapMarksFlag));
        TestCanvas canvas(500, 34);
        UDrawPort port(canvas.device, UPoint(0, 0), URect(0, 0, 500, 34));
        lane(0)->drawEvents(port, URect(0, 0, 500, 34));
        EXPECT_EQ(canvas.at(180, 16) == markColor.getRgb(), marks) << "the later box shows the earlier one under it";
        EXPECT_NE(canvas.at(230, 16), markColor.getRgb()) << "past the earlier event's end";
        EXPECT_EQ(canvas.at(420, 16), 0xFFFFFFu) << "a transient event is not drawn";
    }
}

TEST_F(TrackViewListTest, FindObjectAtAnswersTheTopEvent) {
    MPartEvent* under = addEvent(tracks[1], 10.0, 10.0);
    MPartEvent* over = addEvent(tracks[1], 15.0, 10.0);
    EXPECT_EQ(list->findObjectAt(inList(1, 170, 5)), over);
    EXPECT_EQ(list->findObjectAt(inList(1, 120, 5)), under);
    EXPECT_EQ(list->findObjectAt(inList(1, 300, 5)), nullptr);
    EXPECT_EQ(list->findObjectAt(inList(0, 170, 5)), nullptr) << "another lane";
    CmLinkedList found;
    EXPECT_TRUE(list->collectObjectsInRect(URect(0, 0, 1000, 200), found));
    EXPECT_EQ(found.getCount(), 2);
    URect rect;
    ASSERT_TRUE(list->getObjectRect(over, rect));
    EXPECT_TRUE(rect.equals(URect(150, 34 + 2, 250, 68 - 2)));
}

TEST_F(TrackViewListTest, TheSelectionLivesInTheEventsFlags) {
    MPartEvent* a = addEvent(tracks[0], 10.0, 5.0);
    MPartEvent* b = addEvent(tracks[1], 10.0, 5.0);
    auto* events = dynamic_cast<PTrackListSelection*>(selection());
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(sendAction("Select None", true), -1) << "nothing to empty";
    events->add(a);
    events->add(a);
    EXPECT_EQ(events->getCount(), 1) << "adding again does not raise the count";
    EXPECT_TRUE(a->isSelected());
    b->setSelected(true);  // outside the selection
    events->markStale();
    EXPECT_EQ(events->getCount(), 2) << "a stale count is recounted over the lanes";
    events->removeObject(tracks[2]);
    EXPECT_EQ(sendAction("Select None", true), 1);
    EXPECT_EQ(sendAction("Select None", false), 1);
    EXPECT_FALSE(a->isSelected());
    EXPECT_FALSE(b->isSelected());
    EXPECT_FALSE(events->isCountStale());
    EXPECT_EQ(events->getCount(), 0);
    EXPECT_EQ(sendAction("Select All", false), 1);
    EXPECT_EQ(events->getCount(), 2);
    PTrackListSelection other(list, root.get());
    EXPECT_TRUE(other.includes(a)) << "every selection sees the event's flag";
}

// A selection of what was put in it, whatever the objects' own marks say.
class HeldSelection : public GSelection {
public:
    int getKind() const override { return listKind; }
    bool add(CmObject* object) override { return held.add(object); }
    bool removeAt(const CmIterator* iterator) override { return held.removeAt(iterator); }
    bool removeObject(const CmObject* object) override { return held.removeObject(object); }
    void removeAll() override { held.removeAll(); }
    bool includes(const CmObject* object) const override { return held.includes(object); }
    std::unique_ptr<CmIterator> createIterator() const override { return held.createIterator(); }

private:
    CmArray held;
};

// The lanes draw an event as selected from its own mark where the selection follows the marks;
// every kind of selection must answer as its own test does, one that ignores the marks too.
TEST_F(TrackViewListTest, ReadingAnEventsMarkAnswersAsTheSelectionsTest) {
    MPartEvent* marked = addEvent(tracks[0], 10.0, 5.0);
    MPartEvent* unmarked = addEvent(tracks[1], 10.0, 5.0);
    marked->setSelected(true);
    PTrackListSelection other(list, root.get());
    MEventViewerSelection viewer;
    HeldSelection held;
    held.add(unmarked);
    struct Case {
        const GSelection* selection;
        bool marked;
        bool unmarked;
    };
    const Case cases[] = {
        { selection(), true, false }, { &other, true, false }, { &viewer, true, false }, { &held, false, true }
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.selection->getClassName());
        EXPECT_EQ(each.selection->includes(marked), each.marked);
        EXPECT_EQ(each.selection->includes(unmarked), each.unmarked);
        EXPECT_EQ(PTrackListSelection::includesEvent(*each.selection, marked), each.marked);
        EXPECT_EQ(PTrackListSelection::includesEvent(*each.selection, unmarked), each.unmarked);
    }
}

TEST_F(TrackViewListTest, SelectInLoopNeedsTheRightLocatorAfterTheLeft) {
    MPartEvent* inside = addEvent(tracks[0], 12.0, 2.0);
    addEvent(tracks[1], 50.0, 2.0);
    device->setLocators(TTime(TTimeDomain(), 10.0), TTime(TTimeDomain(), 10.0), false);
    settle();
    EXPECT_EQ(sendAction("Select in Loop", false), -1);
    EXPECT_EQ(selection()->getCount(), 0);
    device->setLocators(TTime(TTimeDomain(), 10.0), TTime(TTimeDomain(), 20.0), false);
    settle();
    EXPECT_EQ(sendAction("Select in Loop", true), 1);
    EXPECT_EQ(sendAction("Select in Loop", false), 1);
    EXPECT_EQ(selection()->getCount(), 1);
    EXPECT_TRUE(inside->isSelected());
}

TEST_F(TrackViewListTest, ArrowKeysMoveAndExtendTheSelection) {
    MPartEvent* first = addEvent(tracks[1], 10.0, 5.0);
    MPartEvent* second = addEvent(tracks[1], 20.0, 5.0);
    MPartEvent* third = addEvent(tracks[1], 30.0, 5.0);
    MPartEvent* below = addEvent(tracks[2], 19.0, 5.0);
    navigate(PTimeView::rightDirection);
    EXPECT_TRUE(first->isSelected()) << "nothing selected: the topmost lane's first event";
    EXPECT_TRUE(trackList->entryAt(1)->isSelected()) << "and its track";
    EXPECT_EQ(selection()->getCount(), 1);

    navigate(PTimeView::rightDirection, true);
    navigate(PTimeView::rightDirection, true);
    EXPECT_EQ(selection()->getCount(), 3);
    EXPECT_EQ(list->getNavigationAnchor(), PTrackViewList::anchorEnd);
    navigate(PTimeView::leftDirection, true);
    EXPECT_EQ(selection()->getCount(), 2) << "the anchor stays at the end: the last event goes";
    EXPECT_TRUE(first->isSelected());
    EXPECT_TRUE(second->isSelected());
    EXPECT_FALSE(third->isSelected());

    navigate(PTimeView::downDirection);
    EXPECT_TRUE(below->isSelected()) << "down from the last selected: the nearest start below";
    EXPECT_EQ(selection()->getCount(), 1);
    EXPECT_TRUE(trackList->entryAt(2)->isSelected());
}

TEST_F(TrackViewListTest, ArrowLeftFromTheFirstEventGoesToTheLanesHeader) {
    MPartEvent* first = addEvent(tracks[0], 10.0, 5.0);
    auto* header = new PTrackControls(URect(0, 0, 100, 34), tracks[0]);
    editor->addSubview(header);
    header->setTrackListEntry(trackList->entryAt(0));
    trackList->entryAt(0)->addView(header);
    selection()->add(first);
    navigate(PTimeView::leftDirection);
    EXPECT_EQ(selection()->getCount(), 0);
    EXPECT_FALSE(first->isSelected());
    EXPECT_TRUE(trackList->entryAt(0)->isSelected()) << "the header selects its lane";
    EXPECT_FALSE(trackList->entryAt(1)->isSelected());
}

TEST_F(TrackViewListTest, AClickIntoEmptySpaceLocatesOnlyWhenTheSettingIsOn) {
    for (bool on : { false, true }) {
        PTimeView::setLocateOnClick(on);
        device->setPosition(TTime(TTimeDomain(), 0.0));
        settle();
        gesture({ onScreen(0, 500, 10), onScreen(0, 501, 11) });
        transport->waitForCommands();
        EXPECT_NEAR(device->getPosition().getValue(), on ? 50.0 : 0.0, 0.1) << on;
    }
    gesture({ onScreen(0, 300, 10), onScreen(0, 340, 12), onScreen(0, 380, 12) });
    transport->waitForCommands();
    EXPECT_NEAR(device->getPosition().getValue(), 50.0, 0.1) << "a drag never locates";
}

TEST_F(TrackViewListTest, AnInsertedTransferOfTwoTracksIsOneUndoStep) {
    MPartEvent* a = addEvent(tracks[0], 10.0, 5.0);
    MPartEvent* b = addEvent(tracks[1], 12.0, 5.0);
    for (int index : { 0, 1 }) lane(index)->getContext()->setEditHandler(std::make_unique<AcceptingHandler>());
    FSharedHolder<MTransferMatrix> matrix(new MTransferMatrix);
    matrix->buildFrom(root.get(), { { lane(0)->getContext(), { a } }, { lane(1)->getContext(), { b } } });
    FSharedHolder<GAction> action(new GAction("Edit", "Insert"));
    action->addObjectAttribute("Transfer", matrix.get(), true);
    action->addObjectAttribute("Time", new TTime(TTimeDomain(), 50.0), true);
    FMessage message(GAction::submitMessage);
    message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
    EXPECT_EQ(list->handleMessage(&message), 1);
    ASSERT_EQ(lane(0)->laneEvents().size(), 2u);
    ASSERT_EQ(lane(1)->laneEvents().size(), 2u);
    EXPECT_DOUBLE_EQ(lane(0)->laneEvents().back()->getStart(), 50.0);
    EXPECT_DOUBLE_EQ(lane(1)->laneEvents().back()->getStart(), 52.0) << "the rows keep their distance";
    EXPECT_EQ(undoCount(), 1) << "one step for both tracks";
    EXPECT_EQ(root->getHistory()->peekUndo()->getTitle(), "Insert");
    root->getHistory()->undo();
    EXPECT_EQ(lane(0)->laneEvents().size(), 1u);
    EXPECT_EQ(lane(1)->laneEvents().size(), 1u);

    FSharedHolder<GAction> empty(new GAction("Edit", "Insert"));
    FMessage without(GAction::submitMessage);
    without.addObjectAttribute(GAction::actionAttribute, empty.get(), false);
    EXPECT_EQ(list->handleMessage(&without), 0) << "no transfer";
}

TEST_F(TrackViewListTest, LooseObjectsOfAnInsertedTransferBecomeEventsOfTheLanesThatTakeThem) {
    for (int index : { 1, 2 }) lane(index)->getContext()->setEditHandler(std::make_unique<PlacingHandler>());
    const auto insert = [&](std::vector<std::pair<double, const char*>> objects, TTime* time) {
        FSharedHolder<MTransferMatrix> matrix(new MTransferMatrix);
        for (auto [offset, text] : objects) matrix->addEntry({ offset, new CmString(text) });
        FSharedHolder<GAction> action(new GAction("Edit", "Insert"));
        action->addObjectAttribute("Transfer", matrix.get(), false);
        if (time) action->addObjectAttribute("Time", time, true);
        action->addIntAttribute("SelectedTrack", 1);
        FMessage message(GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        return list->handleMessage(&message);
    };
    const auto starts = [&](int index) {
        std::vector<double> all;
        for (MEvent* event : lane(index)->laneEvents()) all.push_back(event->getStart());
        return all;
    };

    // Entry i goes to the selected lane + i, at the time plus its offset.
    tracks[1]->setSelected(true);
    EXPECT_EQ(insert({ { 0.0, "5" }, { 3.0, "2" } }, new TTime(TTimeDomain(), 20.0)), 1);
    EXPECT_EQ(starts(1), std::vector<double> { 20.0 });
    EXPECT_EQ(starts(2), std::vector<double> { 23.0 });
    EXPECT_EQ(undoCount(), 1);
    EXPECT_EQ(root->getHistory()->peekUndo()->getTitle(), "Insert");
    root->getHistory()->undo();
    EXPECT_TRUE(starts(1).empty() && starts(2).empty()) << "one step for both";

    // A lane that does not take the object, with no track kind for it: the first lane that does.
    tracks[1]->setSelected(false);
    tracks[0]->setSelected(true);
    EXPECT_EQ(insert({ { 0.0, "1" } }, new TTime(TTimeDomain(), 7.0)), 1);
    EXPECT_TRUE(starts(0).empty());
    EXPECT_EQ(starts(1), std::vector<double> { 7.0 });

    // At the cursor the object's snap point lands on it.
    device->setPosition(TTime(TTimeDomain(), 30.0));
    settle();
    EXPECT_EQ(insert({ { 0.0, "snapped" } }, nullptr), 1);
    EXPECT_EQ(starts(1), (std::vector<double> { 7.0, 28.0 }));

    // A locked lane refuses, and nothing is inserted.
    tracks[0]->setSelected(false);
    tracks[2]->setFlag(MEvent::positionLockedFlag, true);
    tracks[2]->setSelected(true);
    const int steps = undoCount();
    EXPECT_EQ(insert({ { 0.0, "1" } }, new TTime(TTimeDomain(), 1.0)), 0);
    EXPECT_TRUE(starts(2).empty());
    EXPECT_EQ(undoCount(), steps);
}

TEST_F(TrackViewListTest, AnInsertIntoTheSelectedTracksGoesToTheFirstSelectedLaneThatTakesIt) {
    for (int index : { 1, 2 }) lane(index)->getContext()->setEditHandler(std::make_unique<PlacingHandler>());
    // The first lane stands for a MIDI track, which an audio file does not go on.
    tracks[0]->setSelected(true);
    tracks[2]->setSelected(true);
    FSharedHolder<MTransferMatrix> matrix(new MTransferMatrix);
    matrix->addEntry({ 0.0, new CmString("2") });
    FSharedHolder<GAction> action(new GAction("Edit", "Insert"));
    action->addObjectAttribute("Transfer", matrix.get(), false);
    action->addObjectAttribute("Time", new TTime(TTimeDomain(), 4.0), true);
    action->addIntAttribute("SelectedTrack", 1);
    FMessage message(GAction::submitMessage);
    message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
    EXPECT_EQ(list->handleMessage(&message), 1);
    EXPECT_TRUE(lane(0)->laneEvents().empty());
    EXPECT_TRUE(lane(1)->laneEvents().empty()) << "a lane that takes it but is not selected";
    ASSERT_EQ(lane(2)->laneEvents().size(), 1u);
    EXPECT_DOUBLE_EQ(lane(2)->laneEvents().front()->getStart(), 4.0);
}

}  // namespace

// ---- Rectangles, copies, nodes and nested contexts ----------------------------------------

namespace {

TEST_F(TrackViewListTest, ATracksRectangleSpansTheListsWidthOverItsRow) {
    URect rect;
    ASSERT_TRUE(list->getTrackRect(tracks[1], rect));
    EXPECT_EQ(rect, URect(list->getClientRect().left, 34, list->getClientRect().right, 68));
    FSharedHolder<MPartNode> node(new MPartNode("Elsewhere"));
    FSharedHolder<MTrackEvent> stranger(new MTrackEvent(node.get(), nullptr));
    EXPECT_FALSE(list->getTrackRect(stranger.get(), rect)) << "a track without a lane";
}

TEST_F(TrackViewListTest, ACloneMakesLanesOfItsOwnForTheSameTracks) {
    list->setSizeMode(1);
    FSharedHolder<PTrackViewList> copy(static_cast<PTrackViewList*>(list->clone()));
    ASSERT_EQ(copy->countLanes(), 3);
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(copy->laneAt(index)->getTrack(), tracks[index]);
        EXPECT_NE(copy->laneAt(index), lane(index)) << "lanes are not shared";
    }
    EXPECT_EQ(copy->getSizeMode(), 1);
    EXPECT_EQ(copy->getSnapper(), list->getSnapper());
    const PTrackView* copied = copy->laneAt(0);
    EXPECT_TRUE(trackList->entryAt(0)->hasView(copied));
    copy.reset();
    EXPECT_FALSE(trackList->entryAt(0)->hasView(copied)) << "the copy's lanes leave their entries";
    EXPECT_TRUE(trackList->entryAt(0)->hasView(lane(0)));
}

TEST_F(TrackViewListTest, SelectedNodesAreCollectedOnceAndByClass) {
    MPartEvent* named = addEvent(tracks[0], 1.0, 1.0, "Shared");
    auto* sharing = static_cast<MPartEvent*>(named->clone());
    sharing->setStart(5.0);
    tracks[1]->getNode()->insertEvent(sharing);
    MPartEvent* plain = addEvent(tracks[2], 1.0, 1.0);
    CmLinkedList nodes;
    EXPECT_FALSE(list->collectSelectedNodes(nullptr, nodes, true)) << "nothing selected";
    for (MEvent* event : { static_cast<MEvent*>(named), static_cast<MEvent*>(sharing), static_cast<MEvent*>(plain) })
        selection()->add(event);
    EXPECT_TRUE(list->collectSelectedNodes("MPartNode", nodes, true));
    EXPECT_EQ(nodes.getCount(), 0) << "a question fills nothing";
    EXPECT_FALSE(list->collectSelectedNodes("MVirtualGroup", nodes, true));
    EXPECT_TRUE(list->collectSelectedNodes("MPartNode", nodes, false));
    ASSERT_EQ(nodes.getCount(), 1) << "the shared node once; the plain event has none";
    EXPECT_EQ(nodes.at(0), named->getNode());
}

TEST_F(TrackViewListTest, ANestedContextStandsForTheSecondEventUnderTheFirst) {
    MPartEvent* outer = addEvent(tracks[0], 1.0, 4.0);
    MPartEvent* inner = addEvent(tracks[0], 2.0, 1.0);
    FSharedHolder<MEditContext> one(list->createNestedContext(outer, outer));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->getEvent(), outer);
    FSharedHolder<MEditContext> two(list->createNestedContext(outer, inner));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->getEvent(), inner);
    ASSERT_NE(two->getParent(), nullptr);
    EXPECT_EQ(two->getParent()->getEvent(), outer);
    EXPECT_EQ(two->getParent()->getParent(), list->getContext());
}

}  // namespace

// A tempo change moves what lies on bars and beats: the lanes in musical time are repainted, the
// others are not.
TEST_F(TrackViewListTest, ATempoChangeRepaintsTheLanesInMusicalTimeOnly) {
    TTempoTrack* tempo = root->getTempoTrack();
    ASSERT_NE(tempo, nullptr);
    const TTimeDomain musical(tempo, root->getSignatureTrack());
    tracks[1]->getNode()->setTimeDomain(musical);
    lane(1)->getContext()->setTimeDomain(musical);
    ASSERT_TRUE(lane(1)->getContext()->getTimeDomain().isMusical());
    settle();
    const auto invalid = [&](win::Rect& update) {
        if (FDependencies* table = FDependencies::getGlobal()) table->flushDeferred(nullptr);
        return win::WindowSystem::get()->getUpdateRect(editor->getHandle(), &update) && update.right > update.left;
    };
    win::Rect update {};
    ASSERT_FALSE(invalid(update)) << "settled";
    tempo->setFixedTempo(90.0f);
    ASSERT_TRUE(invalid(update)) << "the musical lane waits to be repainted";
    EXPECT_EQ(update.bottom - update.top, lane(1)->getFrame().getHeight()) << "that lane, not its neighbours";
}
