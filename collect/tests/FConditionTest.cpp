#include "collect/FCondition.h"
#include "collect/tests/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

TEST(FCondition, SignalIsKeptForTheNextWaiterAndThenResets) {
    FCondition condition;
    condition.signal();
    EXPECT_TRUE(condition.waitFor(0));
    EXPECT_FALSE(condition.waitFor(0)) << "auto-reset: one waiter per signal";
    condition.signal();
    condition.signal();
    EXPECT_TRUE(condition.waitFor(0));
    EXPECT_FALSE(condition.waitFor(0)) << "signals do not add up";
}

TEST(FCondition, PulseWithoutWaiterIsLostAndResetTakesASignalBack) {
    FCondition condition;
    condition.pulse();
    EXPECT_FALSE(condition.waitFor(0));
    condition.signal();
    condition.reset();
    EXPECT_FALSE(condition.waitFor(settleMs));
}

TEST(FCondition, EachPulseReleasesOneWaiter) {
    FCondition condition;
    std::atomic<int> released { 0 };
    std::vector<std::unique_ptr<LambdaThread>> waiters;
    for (int index = 0; index < 2; ++index) {
        waiters.push_back(std::make_unique<LambdaThread>([&] {
            condition.wait();
            ++released;
            return 0;
        }));
        waiters.back()->start("waiter");
    }
    sleepMs(settleMs);  // both are waiting by now; a pulse before that would be lost
    condition.pulse();
    EXPECT_TRUE(eventually([&] { return released == 1; }));
    sleepMs(settleMs);
    EXPECT_EQ(released, 1);
    condition.signal();
    EXPECT_TRUE(eventually([&] { return released == 2; }));
    for (auto& waiter : waiters) EXPECT_TRUE(waiter->waitForExit(-1));
    EXPECT_FALSE(condition.waitFor(0)) << "the signal went to the waiter";
}

TEST(FCondition, SignalFromAnotherThreadEndsATimedWait) {
    FCondition condition;
    LambdaThread signaller([&] {
        sleepMs(settleMs);
        condition.signal();
        return 0;
    });
    signaller.start("signaller");
    EXPECT_TRUE(condition.waitFor(10000));
    signaller.waitForExit(-1);
}
