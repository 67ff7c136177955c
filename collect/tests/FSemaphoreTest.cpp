#include "collect/FSemaphore.h"
#include "collect/FLightSemaphore.h"
#include "collect/tests/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

TEST(FSemaphore, CountsReleasesAndWaits) {
    FSemaphore semaphore(1);
    EXPECT_TRUE(semaphore.wait(0));
    EXPECT_FALSE(semaphore.wait(0));
    EXPECT_FALSE(semaphore.wait(settleMs)) << "times out without a count";
    EXPECT_TRUE(semaphore.release(2));
    EXPECT_TRUE(semaphore.wait(0));
    EXPECT_TRUE(semaphore.wait(0));
    EXPECT_FALSE(semaphore.wait(0));
    EXPECT_FALSE(semaphore.release(0));
    EXPECT_FALSE(semaphore.release(-1));
}

TEST(FSemaphore, NeverPassesTheLargestCount) {
    FSemaphore semaphore(FSemaphore::maximumCount - 1);
    EXPECT_FALSE(semaphore.release(2));
    EXPECT_TRUE(semaphore.release(1));
    EXPECT_FALSE(semaphore.release(1));
}

TEST(FSemaphore, NegativeTimeWaitsWithoutLimit) {
    FSemaphore semaphore;
    std::atomic<bool> taken { false };
    LambdaThread waiter([&] {
        taken = semaphore.wait(-1);
        return 0;
    });
    waiter.start("waiter");
    sleepMs(settleMs);
    EXPECT_FALSE(taken);
    semaphore.release(1);
    EXPECT_TRUE(waiter.waitForExit(-1));
    EXPECT_TRUE(taken);
}

TEST(FLightSemaphore, SignalFirstThenWaitDoesNotBlock) {
    FLightSemaphore semaphore;
    EXPECT_FALSE(semaphore.signal(1)) << "nobody waited";
    EXPECT_FALSE(semaphore.wait(1)) << "the count was there at once";
    EXPECT_EQ(semaphore.getCount(), 0);
}

TEST(FLightSemaphore, WaitFirstBlocksUntilSignal) {
    FLightSemaphore semaphore;
    std::atomic<int> answer { -1 };
    LambdaThread waiter([&] {
        answer = semaphore.wait(1) ? 1 : 0;
        return 0;
    });
    waiter.start("waiter");
    ASSERT_TRUE(eventually([&] { return semaphore.getCount() < 0; }));
    sleepMs(settleMs);
    EXPECT_EQ(answer, -1);
    EXPECT_TRUE(semaphore.signal(1)) << "a waiter was woken";
    EXPECT_TRUE(waiter.waitForExit(-1));
    EXPECT_EQ(answer, 1);
}

TEST(FLightSemaphore, AddWakesNobodyAndSpinWaitSpinsUntilTheCountIsBack) {
    FLightSemaphore semaphore;
    EXPECT_FALSE(semaphore.add(2));
    EXPECT_FALSE(semaphore.spinWait(2));
    std::atomic<bool> done { false };
    LambdaThread spinner([&] {
        done = semaphore.spinWait(1);
        return 0;
    });
    spinner.start("spinner");
    ASSERT_TRUE(eventually([&] { return semaphore.getCount() < 0; }));
    EXPECT_TRUE(semaphore.add(1)) << "someone was waiting";
    EXPECT_TRUE(spinner.waitForExit(-1));
    EXPECT_TRUE(done);
}
