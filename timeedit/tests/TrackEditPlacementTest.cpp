// Where the track view list's pastes, drags and splits put events: groups
// joined by name, rows converted between kinds of time, snap points on the
// paste time and the grid, block moves in shuffle mode, overwriting lanes,
// and groups split into left, middle and right groups. Every case is one
// undo step whose undo and redo give back the same project.

#include "collect/FSharedHolder.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MTransferMatrix.h"
#include "engine/MTransferTrack.h"
#include "engine/MVirtualGroup.h"
#include "engine/MVirtualGroupEvent.h"
#include "graphed/GAction.h"
#include "graphed/GSelection.h"
#include "gui/geometry/UPoint.h"
#include "gui/values/UValue.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/timeedit/TrackViewFixture.h"
#include "timeedit/PSnapper.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Span = std::pair<double, double>;
using Spans = std::vector<Span>;

// A part event whose snap point lies inside it.
class SnappingEvent : public MPartEvent {
public:
    CmObject* clone() const override { return new SnappingEvent(*this); }
    double getSecondaryOffset() const override { return snap; }
    void setSecondaryOffset(double value) override { snap = value; }

private:
    double snap { 0.0 };
};

class TrackPlacementTest;

struct PlacementCase {
    const char* name;
    void (TrackPlacementTest::*arrange)();
    void (TrackPlacementTest::*act)();
    void (TrackPlacementTest::*check)();
};

class TrackPlacementTest : public TrackViewTest, public testing::WithParamInterface<PlacementCase> {
public:
    void SetUp() override {
        TrackViewTest::SetUp();
        for (const char* name : { "One", "Two", "Three" }) tracks.push_back(addTrack(name));
        tracksChanged();
        for (int index = 0; index < list->countLanes(); ++index)
            lane(index)->getContext()->setEditHandler(std::make_unique<PartDrawingHandler>());
    }

    // The project as text: its tree, then the spans of each virtual group.
    std::string dump() const {
        std::ostringstream out;
        root->printOn(out);
        for (const Spans& group : groups()) {
            out << "group";
            for (const Span& span : group) out << ' ' << span.first << '-' << span.second;
            out << '\n';
        }
        return out.str();
    }

    // ---- A copy joins the project's group of its group's name ----
    void arrangeNamedGroup() {
        MEvent* drums = root->createVirtualGroup("Drums");
        drums->getNode()->insertEvent(addEvent(tracks[1], 40.0, 2.0));
        FSharedHolder<MEditContext> from(new MEditContext(*lane(0)->getContext()));
        matrix.reset(oneRowMatrix(from.get(), 0.0, 2.0, 0.0));
        MVirtualGroupEvent* copied = matrix->createVirtualGroup("Drums");
        copied->getGroup()->insertEvent(matrix->getTrackAt(0)->getEvents().front());
    }
    void insertAtTen() { insert(10.0); }
    void checkNamedGroup() {
        EXPECT_EQ(spans(0), Spans({ { 10, 12 } }));
        EXPECT_EQ(groups(), std::vector<Spans>({ { { 10, 12 }, { 40, 42 } } })) << "the copy joined Drums";
    }

    // ---- A musical row pasted into a lane of seconds keeps its seconds ----
    void arrangeMusicalRow() {
        FSharedHolder<MEditContext> musical(new MEditContext(*lane(0)->getContext()));
        const TTimeDomain beats(root->getTempoTrack(), root->getSignatureTrack());
        musical->setTimeDomain(beats);
        const double start = TTimeDomain::secondsDomain.convertTo(beats, 1.0);
        const double length = TTimeDomain::secondsDomain.convertTo(beats, 1.5) - start;
        ASSERT_GT(start, 100.0) << "ticks, not seconds";
        matrix.reset(oneRowMatrix(musical.get(), start, length, 0.0));
        matrix->setLength(2.0);
    }
    void checkMusicalRow() {
        ASSERT_EQ(spans(0).size(), 1u);
        EXPECT_NEAR(spans(0)[0].first, 11.0, 1e-9);
        EXPECT_NEAR(spans(0)[0].second, 11.5, 1e-9);
    }

    // ---- With flag 4 a row's snap point lands on the paste time ----
    void arrangeSnappingRow() {
        FSharedHolder<MEditContext> from(new MEditContext(*lane(0)->getContext()));
        matrix.reset(oneRowMatrix(from.get(), 0.0, 4.0, 1.0));
        device->setPosition(TTime(TTimeDomain(), 20.0));
        settleTransport(20.0);
    }
    void insertAtSongPosition() { insertWithoutTime(); }
    void checkSnappingRow() { EXPECT_EQ(spans(0), Spans({ { 19, 23 } })) << "snap point 1 s in, on 20 s"; }

    // ---- A shuffle-mode drag moves the lane's selection as one block ----
    void arrangeShuffleDrag() {
        snapper->setMode(PSnapper::shuffleMode);
        editor->getSnapValue()->setValue(1);
        ASSERT_TRUE(snapper->isShuffle());
        select({ addEvent(tracks[0], 10.0, 2.0), addEvent(tracks[0], 14.0, 2.0), addEvent(tracks[0], 18.0, 2.0) });
        addEvent(tracks[0], 30.0, 5.0);
    }
    void dragFifteenSeconds() { drag("Move", inList(0, 100, 5), inList(0, 250, 5)); }
    void checkShuffleDrag() {
        // Moved one by one, the unselected event would land between the second and third.
        EXPECT_EQ(spans(0), Spans({ { 24, 26 }, { 26, 28 }, { 28, 30 }, { 30, 35 } }))
            << "the gaps closed, the block against its neighbour";
    }

    // ---- A drag onto an overwriting lane clears it between the new starts ----
    void arrangeOverwriteDrag() {
        tracks[1]->setTrackFlags(tracks[1]->getTrackFlags() | overwriteFlag);
        select({ addEvent(tracks[0], 10.0, 2.0), addEvent(tracks[0], 20.0, 2.0) });
        addEvent(tracks[1], 45.0, 1.0);
        addEvent(tracks[1], 55.0, 1.0);
    }
    void dragOneLaneDown() { drag("Move", inList(0, 100, 5), inList(1, 400, 5)); }
    void checkOverwriteDrag() {
        EXPECT_EQ(spans(0), Spans());
        EXPECT_EQ(spans(1), Spans({ { 40, 42 }, { 50, 52 }, { 55, 56 } })) << "45 s lay between 40 and 50 s";
    }

    // ---- "Split Loop" regroups a split group ----
    void arrangeGroupSplit() {
        select({ addEvent(tracks[0], 2.0, 1.0), addEvent(tracks[1], 3.0, 3.0), addEvent(tracks[2], 5.0, 2.0) });
        ASSERT_EQ(sendAction("Group", false), 1);
        list->getSelection()->removeAll();
        for (MTrackEvent* track : tracks)
            for (int index = 0; index < track->getNode()->getEventCount(); ++index)
                track->getNode()->getEventAt(index)->setSelected(false);
        device->setLocators(TTime(TTimeDomain(), 3.5), TTime(TTimeDomain(), 5.5), false);
    }
    void splitLoop() { EXPECT_EQ(sendAction("Split Loop", false), 1); }
    void checkGroupSplit() {
        EXPECT_EQ(
            groups(),
            std::vector<Spans>({ { { 2, 3 }, { 3, 3.5 } }, { { 3.5, 5.5 }, { 5, 5.5 } }, { { 5.5, 6 }, { 5.5, 7 } } }));
    }

    // ---- A drag snaps the snap point 1 s into the event, not its start ----
    void arrangeSnapPointDrag() {
        editor->getSnapValue()->setValue(1);
        auto* event = new SnappingEvent;
        event->setStart(10.0);
        event->setLength(5.0);
        event->setSecondaryOffset(1.0);
        tracks[0]->getNode()->insertEvent(event);
        select({ event });
    }
    void dragToThirtyAndAHalf() { drag("Move", inList(0, 110, 5), inList(0, 305, 5)); }
    void checkSnapPointDrag() {
        TTime grid(TTimeDomain(), 30.5);
        list->snapTime(grid, -1, nullptr);
        ASSERT_NE(grid.getValue(), 30.5) << "the grid moves the point";
        EXPECT_EQ(spans(0), Spans({ { grid.getValue() - 1.0, grid.getValue() + 4.0 } }));
    }

protected:
    static constexpr std::uint32_t overwriteFlag { 0x1 };

    Spans spans(int laneIndex) const {
        Spans all;
        for (MEvent* event : lane(laneIndex)->laneEvents())
            all.emplace_back(event->getStart(), event->getStart() + event->getLength());
        std::sort(all.begin(), all.end());
        return all;
    }
    // The spans of every virtual group that holds an event of a lane, each sorted.
    std::vector<Spans> groups() const {
        std::map<MEvent*, Spans> found;
        for (int index = 0; index < list->countLanes(); ++index)
            for (MEvent* event : lane(index)->laneEvents())
                if (MEvent* group = root->findVirtualGroupOf(event))
                    found[group].emplace_back(event->getStart(), event->getStart() + event->getLength());
        std::vector<Spans> all;
        for (auto& [group, members] : found) {
            std::sort(members.begin(), members.end());
            all.push_back(members);
        }
        std::sort(all.begin(), all.end());
        return all;
    }
    void select(const std::vector<MEvent*>& events) {
        GSelection* selection = list->getSelection();
        selection->removeAll();
        for (MEvent* event : events) selection->add(event);
    }
    // One row taken from the context: one event at the start (units of the context's time).
    static MTransferMatrix* oneRowMatrix(MEditContext* from, double start, double length, double snap) {
        auto* made = new MTransferMatrix;
        auto* row = new MTransferTrack(from, 0);
        auto* event = new SnappingEvent;
        event->setStart(start);
        event->setLength(length);
        event->setSecondaryOffset(snap);
        row->addEvent(event);
        made->addTrack(row);
        made->setLength(length);
        return made;
    }
    void insert(double seconds) {
        FSharedHolder<GAction> action(new GAction("Edit", "Insert"));
        action->addObjectAttribute("Transfer", matrix.get(), false);
        action->addObjectAttribute("Time", new TTime(TTimeDomain(), seconds), true);
        EXPECT_EQ(send(action.get()), 1);
    }
    void insertWithoutTime() {
        FSharedHolder<GAction> action(new GAction("Edit", "Insert"));
        action->addObjectAttribute("Transfer", matrix.get(), false);
        EXPECT_EQ(send(action.get()), 1);
    }
    void drag(const char* name, const UPoint& origin, const UPoint& destination) {
        FSharedHolder<GAction> action(new GAction("Edit", name));
        action->addObjectAttribute("Origin", new UPoint(origin), true);
        action->addObjectAttribute("Destination", new UPoint(destination), true);
        EXPECT_EQ(send(action.get()), 1);
    }
    int send(GAction* action) {
        FMessage message(GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, action, false);
        return list->handleMessage(&message);
    }
    void settleTransport(double seconds) {
        EXPECT_TRUE(testsupport::waitUntil([&] { return device->getPosition().getValue() == seconds; },
                                           std::chrono::seconds(5), std::chrono::milliseconds(2)));
    }

    std::vector<MTrackEvent*> tracks;
    FSharedHolder<MTransferMatrix> matrix;
};

TEST_P(TrackPlacementTest, PlacesAsOneStepThatUndoAndRedoGiveBack) {
    const PlacementCase& c = GetParam();
    (this->*c.arrange)();
    const std::string before = dump();
    const int steps = undoCount();
    (this->*c.act)();
    ASSERT_EQ(undoCount(), steps + 1) << "one step";
    (this->*c.check)();
    const std::string after = dump();
    EXPECT_NE(after, before);
    root->getHistory()->undo();
    EXPECT_EQ(dump(), before) << "undone";
    root->getHistory()->redo();
    EXPECT_EQ(dump(), after) << "redone";
    (this->*c.check)();
}

using T = TrackPlacementTest;
const PlacementCase placementCases[] = {
    { "CopyJoinsTheProjectsGroupOfItsName", &T::arrangeNamedGroup, &T::insertAtTen, &T::checkNamedGroup },
    { "MusicalRowKeepsItsSecondsOnALinearTrack", &T::arrangeMusicalRow, &T::insertAtTen, &T::checkMusicalRow },
    { "SnapAlignmentLandsARowsSnapPoint", &T::arrangeSnappingRow, &T::insertAtSongPosition, &T::checkSnappingRow },
    { "ShuffleDragMovesTheSelectionAsOneBlock", &T::arrangeShuffleDrag, &T::dragFifteenSeconds, &T::checkShuffleDrag },
    { "DragOntoAnOverwritingLaneClearsBetweenTheNewStarts", &T::arrangeOverwriteDrag, &T::dragOneLaneDown,
      &T::checkOverwriteDrag },
    { "SplitLoopLeavesLeftMiddleAndRightGroups", &T::arrangeGroupSplit, &T::splitLoop, &T::checkGroupSplit },
    { "DragSnapsTheSnapPointInsideTheEvent", &T::arrangeSnapPointDrag, &T::dragToThirtyAndAHalf,
      &T::checkSnapPointDrag },
};

INSTANTIATE_TEST_SUITE_P(Cases, TrackPlacementTest, testing::ValuesIn(placementCases),
                         [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

}  // namespace
