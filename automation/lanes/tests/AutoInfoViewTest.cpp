// The info line of one automation point: typed times that would pass a neighbour are
// refused, a typed value is one step, and a dragged value is one step from its first value.

#include "automation/lanes/PAutoInfoView.h"
#include "automation/lanes/tests/AutoLaneFixture.h"
#include "transport/TTime.h"
#include "transport/TTimeValue.h"

#include <gtest/gtest.h>

namespace {

class AutoInfoTest : public AutoLaneTest {
protected:
    void SetUp() override {
        AutoLaneTest::SetUp();
        addPoints(volumeTag, { { 10.0, 0.2f }, { 20.0, 0.5f }, { 30.0, 0.8f } });
        point = dynamic_cast<MParamEvent*>(autoLane()->firstPointFrom(15.0));
        ASSERT_NE(point, nullptr);
        info.reset(new PAutoInfoView(URect(0, 0, 600, PAutoInfoView::lineHeight), point));
    }
    void TearDown() override {
        info.reset();
        AutoLaneTest::TearDown();
    }
    void typeTime(double seconds) {
        info->getTimeValue()->setTimeAndNotify(TTime(TTimeDomain(), seconds));
        settle();
    }

    MParamEvent* point { nullptr };
    FSharedHolder<PAutoInfoView> info;
};

}  // namespace

TEST_F(AutoInfoTest, TheLineNamesTheParameterAndShowsThePoint) {
    EXPECT_STREQ(info->getParameterName(), "Volume");
    EXPECT_DOUBLE_EQ(info->getTimeValue()->getTime().getValue(), 20.0);
    EXPECT_EQ(info->getValueObject()->getValue(), 64) << "half of the level's 0..127, rounded";
}

// A typed time between the neighbours moves the point; one past a neighbour changes nothing.
TEST_F(AutoInfoTest, ATimePastANeighbourChangesNothing) {
    struct Case {
        double typed;
        double start;
        int steps;
    };
    for (const Case& c : { Case { 35.0, 20.0, 0 }, Case { 5.0, 20.0, 0 }, Case { 25.0, 25.0, 1 } }) {
        typeTime(c.typed);
        EXPECT_DOUBLE_EQ(point->getStart(), c.start) << c.typed;
        EXPECT_EQ(undoCount(), c.steps) << c.typed;
    }
    EXPECT_EQ(lastUndoTitle(), PAutoInfoView::moveTitle);
    EXPECT_DOUBLE_EQ(info->getTimeValue()->getTime().getValue(), 25.0);
}

// A typed value is one step; a drag through several values is one step back to its start.
TEST_F(AutoInfoTest, ADraggedValueIsOneStep) {
    UValue* value = info->getValueObject();
    value->userSetValue(127);
    settle();
    EXPECT_FLOAT_EQ(point->getValue(), 1.0f);
    EXPECT_EQ(undoCount(), 1);
    EXPECT_EQ(lastUndoTitle(), PAutoInfoView::valueTitle);
    value->lockUserEdit();
    for (int level : { 100, 50, 0 }) {
        value->userSetValue(level);
        EXPECT_FLOAT_EQ(point->getValue(), level / 127.0f) << "each value at once";
    }
    EXPECT_EQ(undoCount(), 1) << "nothing recorded while dragging";
    value->unlockUserEdit();
    value->userSetValue(0);
    settle();
    EXPECT_EQ(undoCount(), 2);
    root->getHistory()->undo();
    settle();
    EXPECT_FLOAT_EQ(point->getValue(), 1.0f) << "back to where the drag began";
}
