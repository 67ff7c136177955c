// The erase and mute sweeps on a recording time view: one undo step for an
// erase sweep, the mute direction from the pressed event, selection of what
// the sweep passes.

#include "tools/PEarseManipulator.h"
#include "graphed/GSelection.h"
#include "tools/PMuteManipulator.h"
#include "tools/tests/ToolsFixture.h"

#include <gtest/gtest.h>

namespace {

using Actions = std::vector<std::pair<std::string, int>>;

// Three events at 10-20 s, 30-40 s and 50-60 s: columns 100-200, 300-400, 500-600.
class SweepTest : public ToolsTest {
protected:
    void SetUp() override {
        ToolsTest::SetUp();
        for (double start : { 10.0, 30.0, 50.0 }) events.push_back(view->addEvent(start, 10.0));
    }
    void useErase() {
        view->makeManipulator = [](EventRowView* v, const UPoint& p) { return new PEarseManipulator(v, p); };
    }
    void useMute() {
        view->makeManipulator = [](EventRowView* v, const UPoint& p) {
            return new PMuteManipulator(v, p, v->findObjectAt(p));
        };
    }
    int selectedCount() { return view->getSelection()->getCount(); }

    std::vector<MPartEvent*> events;
};

TEST_F(SweepTest, AnEraseSweepOverThreeEventsIsOneUndoStep) {
    useErase();
    gesture({ at(150, 50), at(350, 50), at(550, 50) });
    EXPECT_EQ(view->submitted, (Actions { { "Delete", 0 }, { "Delete", 1 }, { "Delete", 2 } }))
        << "one Delete per event, none for an event already gone";
    for (MPartEvent* event : events) EXPECT_TRUE(event->isDisabled());
    ASSERT_EQ(processor->getUndoCount(), 1);
    GAction* step = processor->peekUndo();
    EXPECT_EQ(step->getName(), "Delete");
    EXPECT_EQ(step->countSubActions(false), 3);
    processor->undo();
    for (MPartEvent* event : events) EXPECT_FALSE(event->isDisabled()) << "undo brings all three back";
}

TEST_F(SweepTest, AnEraseThatCannotBeUndoneIsDoneButNotRecorded) {
    useErase();
    view->notUndoable.push_back(events[0]);
    gesture({ at(150, 50), at(160, 50) });
    EXPECT_TRUE(events[0]->isDisabled());
    EXPECT_EQ(processor->getUndoCount(), 0);

    view->submitted.clear();
    gesture({ at(20, 50), at(40, 60) });
    EXPECT_TRUE(view->submitted.empty()) << "a sweep over empty space deletes nothing";
    EXPECT_EQ(processor->getUndoCount(), 0);
}

TEST_F(SweepTest, AMuteSweepFollowsThePressedEventAndSelectsWhatItPasses) {
    useMute();
    events[0]->setMuted(true);
    events[2]->setMuted(true);
    gesture({ at(150, 50), at(350, 50), at(550, 50) });
    EXPECT_EQ(view->submitted,
              (Actions {
                  { "Unmute Objects", 0 }, { "Unmute Objects", 0 }, { "Unmute Objects", 1 }, { "Unmute Objects", 2 } }))
        << "starting on a muted event unmutes whatever the sweep passes";
    for (MPartEvent* event : events) EXPECT_FALSE(event->isMuted());
    EXPECT_EQ(selectedCount(), 3);

    view->submitted.clear();
    gesture({ at(350, 50), at(360, 50), at(150, 50) });
    EXPECT_EQ(view->submitted.front(), (std::pair<std::string, int> { "Mute Objects", 1 }));
    EXPECT_EQ(selectedCount(), 2) << "the press empties the selection first";
}

TEST_F(SweepTest, AnEventReachedAgainAfterOthersGetsTheActionAgain) {
    useMute();
    // The first event, then only the second, then back over both: the first is hit again, the second is not.
    gesture({ at(150, 50), at(160, 50), at(350, 50), at(360, 50), at(150, 50) });
    EXPECT_EQ(view->submitted,
              (Actions { { "Mute Objects", 0 }, { "Mute Objects", 0 }, { "Mute Objects", 1 }, { "Mute Objects", 0 } }));
    EXPECT_TRUE(events[0]->isMuted()) << "the state stays as the first action left it";
}

TEST_F(SweepTest, AMutePressOffAnyEventEndsAfterEmptyingTheSelection) {
    view->getSelection()->add(events[1]);
    useMute();
    gesture({ at(50, 50), at(150, 50) });
    EXPECT_TRUE(view->submitted.empty());
    EXPECT_EQ(selectedCount(), 0);
}

}  // namespace
