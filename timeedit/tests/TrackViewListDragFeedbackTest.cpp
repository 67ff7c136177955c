// The feedback the track view list shows while something is dragged over
// it: which one it chooses, where the dragged events are drawn (at the
// lanes they would land on) and that drawing them leaves the project as it
// was.
#include "timeedit/PTrackViewListDragFeedback.h"

#include "collect/FRwLock.h"
#include "engine/MEvent.h"
#include "engine/MEventList.h"
#include "graphed/GSelection.h"
#include "gui/application/UController.h"
#include "gui/dragdrop/UDragPack.h"
#include "gui/values/UValue.h"
#include "testsupport/timeedit/TrackViewFixture.h"
#include "timeedit/PTimeScaleSnapValue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Kind = PTrackViewListDragFeedback::Kind;

class TrackViewListDragFeedbackTest : public TrackViewTest {
protected:
    void SetUp() override {
        TrackViewTest::SetUp();
        for (const char* name : { "One", "Two", "Three" }) tracks.push_back(addTrack(name));
        tracksChanged();
    }
    void TearDown() override {
        snapper->setMode(PSnapper::gridMode);
        editor->getSnapValue()->setValue(0);
        TrackViewTest::TearDown();
    }

    // A drag pressed at the list point, from the source view (the list when null).
    FSharedHolder<UDragPack> pressAt(const UPoint& local, UView* source = nullptr) {
        UPoint screen(local);
        list->localToScreen(screen);
        UController::get()->setLastClickPosition(screen);
        return FSharedHolder<UDragPack>(new UDragPack(nullptr, source ? source : list, 0));
    }
    void select(const std::vector<MEvent*>& events) {
        GSelection* selection = list->getSelection();
        selection->removeAll();
        for (MEvent* event : events) selection->add(event);
    }
    // The project as it prints itself, and every event's flags but selection.
    std::string dump() const {
        std::ostringstream out;
        root->getNode()->printOn(out);
        for (int i = 0; i < list->countLanes(); ++i)
            for (MEvent* event : lane(i)->laneEvents()) out << " f" << (event->getFlags() & ~MEvent::selectedFlag);
        return out.str();
    }

    std::vector<MTrackEvent*> tracks;
};

TEST_F(TrackViewListDragFeedbackTest, TheListChoosesItsFeedbackBySourceCountAndSnapper) {
    struct Case {
        const char* name;
        bool fromHere;
        int selected;
        int mode;
        std::optional<Kind> chosen;
    };
    const Case cases[] = {
        { "twenty events", true, 20, PSnapper::gridMode, Kind::events },
        { "twenty-one events show the plain outline", true, 21, PSnapper::gridMode, std::nullopt },
        { "shuffle mode shows bars", true, 21, PSnapper::shuffleMode, Kind::shuffle },
        { "a drag from another view shows the drop bar", false, 1, PSnapper::gridMode, Kind::dropBar },
    };
    std::vector<MEvent*> events;
    for (int i = 0; i < 21; ++i) events.push_back(addEvent(tracks[i % 3], i * 2.0, 1.0));
    settle();
    UView other;
    for (const Case& c : cases) {
        select(std::vector<MEvent*>(events.begin(), events.begin() + c.selected));
        snapper->setMode(c.mode);
        editor->getSnapValue()->setValue(c.mode == PSnapper::shuffleMode ? 1 : 0);
        auto pack = pressAt(inList(0, 15, 10), c.fromHere ? nullptr : &other);
        Kind kind = Kind::events;
        const bool chosen = PTrackViewListDragFeedback::choose(list, pack.get(), kind);
        EXPECT_EQ(chosen, c.chosen.has_value()) << c.name;
        if (chosen && c.chosen) {
            EXPECT_EQ(kind, *c.chosen) << c.name;
        }
        EXPECT_TRUE(list->dragEnter(inList(0, 15, 10), pack.get())) << c.name;
    }
}

// Two events on lanes 0 and 1 dragged one lane down and 40 pixels (4 s) on are
// drawn on lanes 1 and 2 at 14 s and 24 s, the mouse's distance; the project is as it was.
TEST_F(TrackViewListDragFeedbackTest, DraggedEventsAreDrawnAtTheirTargetLanesAndPutBack) {
    MEvent* first = addEvent(tracks[0], 10.0, 5.0);
    MEvent* second = addEvent(tracks[1], 20.0, 5.0);
    settle();
    select({ first, second });
    const std::string before = dump();
    auto pack = pressAt(inList(0, 110, 10));
    PTrackViewListDragFeedback feedback(list, Kind::events);
    URect covered;
    ASSERT_TRUE(feedback.cover(pack.get(), inList(1, 150, 10), covered, true));
    EXPECT_EQ(covered.left, lane(1)->columnOf(14.0) - PTrackViewListDragFeedback::leftMargin);
    EXPECT_EQ(covered.right, lane(2)->columnOf(29.0) + PTrackViewListDragFeedback::rightMargin);
    EXPECT_EQ(covered.top, lane(1)->getFrame().top + PTrackView::laneInset);
    EXPECT_EQ(covered.bottom, lane(2)->getFrame().bottom - PTrackView::laneInset);
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(first->getStart(), 10.0);
    for (const UPoint& mouse : { inList(0, 90, 10), inList(2, 300, 10), inList(1, 700, 5) }) {
        ASSERT_TRUE(feedback.cover(pack.get(), mouse, covered, true));
        EXPECT_EQ(dump(), before) << "after a draw at " << mouse.x << "," << mouse.y;
    }
}

// A thread reading starts under the root's read lock while the feedback is
// drawn again and again never sees an event at its trial place.
TEST_F(TrackViewListDragFeedbackTest, AReaderUnderTheReadLockNeverSeesATrialPlace) {
    MEvent* first = addEvent(tracks[0], 10.0, 5.0);
    settle();
    select({ first });
    auto pack = pressAt(inList(0, 110, 10));
    PTrackViewListDragFeedback feedback(list, Kind::events);
    std::atomic<bool> done { false };
    std::atomic<int> reads { 0 };
    std::atomic<int> misplaced { 0 };
    FRwLock& lock = root->getTreeLock();
    std::thread reader([&] {
        while (!done || reads == 0) {
            lock.lockRead();
            if (first->getStart() != 10.0) ++misplaced;
            lock.unlockRead();
            ++reads;
        }
    });
    for (int i = 0; i < 200; ++i) {
        URect covered;
        feedback.cover(pack.get(), inList(1, 160 + i % 7, 10), covered, true);
    }
    done = true;
    reader.join();
    EXPECT_EQ(misplaced, 0);
    EXPECT_EQ(lane(1)->getViewerFlags() & (PTrackView::dragFeedbackFlag | PTrackView::dragCopiesFlag), 0);
}

// The shuffle bars stand over the rows the selection lands on; the drop bar over the lane under the mouse.
TEST_F(TrackViewListDragFeedbackTest, BarsStandAtTheMouseColumnOverTheTargetRows) {
    MEvent* first = addEvent(tracks[0], 10.0, 5.0);
    settle();
    select({ first });
    auto pack = pressAt(inList(0, 110, 10));
    PTrackViewListDragFeedback shuffle(list, Kind::shuffle);
    URect covered;
    ASSERT_TRUE(shuffle.cover(pack.get(), inList(2, 300, 10), covered, true));
    EXPECT_TRUE(covered.equals(URect(299, lane(2)->getFrame().top, 301, lane(2)->getFrame().bottom)));
    UView other;
    auto foreign = pressAt(inList(0, 110, 10), &other);
    PTrackViewListDragFeedback bar(list, Kind::dropBar);
    ASSERT_TRUE(bar.cover(foreign.get(), inList(1, 400, 3), covered, true));
    EXPECT_TRUE(covered.equals(URect(399, lane(1)->getFrame().top, 401, lane(1)->getFrame().bottom)));
}

}  // namespace
