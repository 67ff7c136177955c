// Event edges in a track view list: the edge test and the choice of
// manipulator, sizing by a drag with the selection, live drawing without
// touching the model, a release where the drag began, and slipping content
// within its limits.

#include "tools/PSizeEventManipulator.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MEventEditHandler.h"
#include "graphed/GSelection.h"
#include "platform/win/Keys.h"
#include "testsupport/timeedit/TrackViewFixture.h"
#include "timeedit/PEventEdit.h"
#include "timeedit/PTrackListTVFinder.h"
#include "tools/PEventEdges.h"
#include "tools/tests/SlidingEvent.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Content that may slip between 0 and 2 s.
class SlipHandler : public MEventEditHandler {
public:
    bool getOffsetLimits(MContext*, MEvent*, double& minimum, double& maximum) override {
        minimum = 0.0;
        maximum = 2.0;
        return true;
    }
};

class EdgeTest : public TrackViewTest {
protected:
    void SetUp() override {
        TrackViewTest::SetUp();
        track = addTrack("One");
        tracksChanged();
    }
    // Events of 5 s every 10 s from 10 s: columns 100-150, 200-250, ...
    std::vector<MPartEvent*> addRow(int count) {
        std::vector<MPartEvent*> events;
        for (int index = 0; index < count; ++index) events.push_back(addEvent(track, 10.0 + 10.0 * index, 5.0));
        return events;
    }
    void selectAll(const std::vector<MPartEvent*>& events) {
        for (MPartEvent* event : events) list->getSelection()->add(event);
    }
    // Bottom row of the lane: inside the lowest 8 pixels.
    UPoint bottomOf(int x) const { return inList(0, x, 34 - 4); }
    FSharedHolder<GManipulator> edgeManipulator(int x) {
        FSharedHolder<PTrackListTVFinder> finder(new PTrackListTVFinder(list));
        return FSharedHolder<GManipulator>(
            PEventEdges::createEventSizeManipulator(list, bottomOf(x), true, nullptr, finder.get()));
    }
    double end(const MPartEvent* event) const { return event->getStart() + event->getLength(); }

    MTrackEvent* track { nullptr };
};

TEST_F(EdgeTest, EdgesAreOfferedInTheLowestEightPixelsOfAnEvent) {
    MPartEvent* event = addRow(1).front();
    FSharedHolder<PTrackListTVFinder> finder(new PTrackListTVFinder(list));
    EXPECT_TRUE(PEventEdges::isOnEventEdge(list, bottomOf(147), true, finder.get()));
    EXPECT_TRUE(PEventEdges::isOnEventEdge(list, bottomOf(103), true, finder.get()));
    EXPECT_FALSE(PEventEdges::isOnEventEdge(list, bottomOf(125), true, finder.get())) << "the middle";
    EXPECT_FALSE(PEventEdges::isOnEventEdge(list, inList(0, 147, 10), true, finder.get())) << "above the edge zone";
    EXPECT_FALSE(edgeManipulator(125)) << "a press 3 pixels inside but above the zone gives nothing";
    event->setFlag(MEvent::sizeLockedFlag, true);
    EXPECT_FALSE(PEventEdges::isOnEventEdge(list, bottomOf(147), true, finder.get())) << "size-locked";
}

TEST_F(EdgeTest, MoreThanNineEventsAreSizedByThePlainManipulator) {
    for (int count : { 9, 10 }) {
        const std::vector<MPartEvent*> events = addRow(count);
        selectAll(events);
        FSharedHolder<GManipulator> made = edgeManipulator(147);
        ASSERT_TRUE(made) << count;
        EXPECT_EQ(made->isKindOf("PSizeEventManipulator"), count == 9) << count;
        EXPECT_TRUE(made->isKindOf("GSizeManipulator"));
        list->getSelection()->removeAll();
        for (MPartEvent* event : events) {
            track->getNode()->removeEvent(event);
            event->release();
        }
    }
}

TEST_F(EdgeTest, DraggingOneEndMovesEverySelectedEndByTheSameTime) {
    PSnapper::setSnapToZeroCrossing(false);
    snapper->setMode(0);
    std::vector<MPartEvent*> events = addRow(5);
    events[2]->setLength(3.0);
    selectAll(events);
    std::vector<double> ends;
    for (MPartEvent* event : events) ends.push_back(end(event));
    const UPoint start = bottomOf(147);
    UPoint to = start;
    to.x += 20;
    UPoint screenStart = start;
    UPoint screenTo = to;
    list->localToScreen(screenStart);
    list->localToScreen(screenTo);
    gesture({ screenStart, screenTo });
    const double moved = end(events[0]) - ends[0];
    EXPECT_NEAR(moved, 2.0, 0.11);
    for (std::size_t index = 0; index < events.size(); ++index) {
        EXPECT_DOUBLE_EQ(end(events[index]) - ends[index], moved) << index;
        EXPECT_FALSE(events[index]->hasFlag(PSizeEventManipulator::transientFlag)) << "no mark is left";
    }
    EXPECT_EQ(undoCount(), 1) << "one step for all five";
}

TEST_F(EdgeTest, WithTwentyOneEventsOnlyTheMainOneIsLiveAndTheModelWaitsForTheRelease) {
    snapper->setMode(0);
    std::vector<MPartEvent*> events = addRow(9);
    for (int index = 0; index < 12; ++index) events.push_back(addEvent(track, 10.0 + index, 0.5));
    selectAll(events);
    FSharedHolder<PTrackListTVFinder> finder(new PTrackListTVFinder(list));
    URect rect;
    list->getObjectRect(events[0], rect);
    FSharedHolder<PSizeEventManipulator> drag(
        new PSizeEventManipulator(list, bottomOf(147), GSizeManipulator::rightEdge | GSizeManipulator::sizeSelection,
                                  rect, URect(), events[0], true, finder.get()));
    drag->setOffset(UPoint(rect.right - 147, 0));
    const double before = end(events[0]);
    UPoint at = bottomOf(147);
    list->localToScreen(at);
    // The drag is tracked here, not through the list's press handling.
    backend->moveMouse({ at.x, at.y });
    backend->pressButton(win::MouseButton::left);
    backend->moveMouse({ at.x + 30, at.y }, 20 * ms);
    backend->releaseButton(win::MouseButton::left, 40 * ms);
    ASSERT_TRUE(drag->track());
    EXPECT_EQ(static_cast<int>(drag->getStates().size()), 21);
    EXPECT_EQ(drag->getLiveCount(), 1);
    EXPECT_EQ(end(events[0]), before) << "the live drag leaves the model alone";
    URect newer;
    drag->getNewRect(newer);
    EXPECT_EQ(newer.right, rect.right + 30);
    EXPECT_TRUE(drag->finish());
    for (MPartEvent* event : events) EXPECT_FALSE(event->hasFlag(PSizeEventManipulator::transientFlag));
    EXPECT_NEAR(end(events[0]) - before, 3.0, 0.11) << "the Size action sizes them all";
    EXPECT_NEAR(end(events[20]) - 21.5, 3.0, 0.11);
    EXPECT_EQ(undoCount(), 1);
}

// "Delete Overlaps" draws the live event over what it will cover; Shift keeps the overlaps and the order.
TEST_F(EdgeTest, TheLiveEventIsOnTopOnlyWhenOverlapsAreDeletedAndShiftIsUp) {
    snapper->setMode(0);
    std::vector<MPartEvent*> events = addRow(2);
    for (const bool deleteOverlaps : { false, true }) {
        for (const bool shift : { false, true }) {
            SCOPED_TRACE(testing::Message() << "delete overlaps " << deleteOverlaps << ", shift " << shift);
            PEventEdit::setDeleteOverlaps(deleteOverlaps);
            FSharedHolder<PTrackListTVFinder> finder(new PTrackListTVFinder(list));
            URect rect;
            list->getObjectRect(events[0], rect);
            FSharedHolder<PSizeEventManipulator> drag(new PSizeEventManipulator(
                list, bottomOf(147), GSizeManipulator::rightEdge, rect, URect(), events[0], true, finder.get()));
            drag->setOffset(UPoint(rect.right - 147, 0));
            UPoint at = bottomOf(147);
            list->localToScreen(at);
            auto run = [&] {
                backend->moveMouse({ at.x, at.y });
                backend->pressButton(win::MouseButton::left);
                backend->moveMouse({ at.x + 60, at.y }, 20 * ms);
                backend->releaseButton(win::MouseButton::left, 40 * ms);
                ASSERT_TRUE(drag->track());
            };
            if (shift)
                holding(win::VK_LSHIFT, run);
            else
                run();
            EXPECT_EQ(drag->isLiveOnTop(), deleteOverlaps && !shift);
            EXPECT_EQ(drag->getStates().front().number, events[0]->getPriority()) << "the model's number is kept";
        }
    }
    PEventEdit::setDeleteOverlaps(false);
}

TEST_F(EdgeTest, AReleaseWhereTheDragBeganRecordsNothing) {
    MPartEvent* event = addRow(1).front();
    UPoint at = bottomOf(147);
    list->localToScreen(at);
    gesture({ at, UPoint(at.x + 10, at.y), at });
    EXPECT_DOUBLE_EQ(end(event), 15.0);
    EXPECT_EQ(undoCount(), 0);
}

TEST_F(EdgeTest, ASlipHoldsTheContentAtItsLimitAndIsOneUndoStep) {
    auto* event = new SlidingEvent;
    event->setStart(10.0);
    event->setLength(5.0);
    track->getNode()->insertEvent(event);
    lane(0)->setLaneFlags(lane(0)->getLaneFlags() | PTrackView::slipEditingFlag);
    lane(0)->getContext()->setEditHandler(std::make_unique<SlipHandler>());
    UPoint at = inList(0, 120, 10);
    list->localToScreen(at);
    auto slip = [&](const std::vector<UPoint>& points) {
        holding(win::VK_LCONTROL, [&] { holding(win::VK_LSHIFT, [&] { gesture(points); }); });
    };
    slip({ at, UPoint(at.x - 10, at.y), UPoint(at.x - 80, at.y) });
    EXPECT_DOUBLE_EQ(event->getOffset(), 2.0) << "held at the limit";
    EXPECT_DOUBLE_EQ(event->getStart(), 10.0) << "the event stays in place";
    EXPECT_EQ(undoCount(), 1);
    root->getHistory()->undo();
    EXPECT_DOUBLE_EQ(event->getOffset(), 0.0);

    slip({ at, UPoint(at.x - 5, at.y), at });
    EXPECT_DOUBLE_EQ(event->getOffset(), 0.0);
    EXPECT_EQ(root->getHistory()->getRedoCount(), 1) << "a slip back to the start records nothing";
}

TEST_F(EdgeTest, ASlipWithoutRoomDoesNothing) {
    auto* event = new SlidingEvent;
    event->setStart(10.0);
    event->setLength(5.0);
    track->getNode()->insertEvent(event);
    lane(0)->setLaneFlags(lane(0)->getLaneFlags() | PTrackView::slipEditingFlag);
    UPoint at = inList(0, 120, 10);
    list->localToScreen(at);
    holding(win::VK_LCONTROL, [&] { holding(win::VK_LSHIFT, [&] { gesture({ at, UPoint(at.x - 30, at.y) }); }); });
    EXPECT_DOUBLE_EQ(event->getOffset(), 0.0);
    EXPECT_EQ(undoCount(), 0);
    EXPECT_EQ(list->getSelection()->getCount(), 0) << "the gesture is taken and does nothing else";
}

}  // namespace
