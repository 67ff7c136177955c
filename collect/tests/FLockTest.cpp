#include "collect/FLock.h"
#include "collect/tests/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

TEST(FLock, OwnerMayLockAgainAndEachLockNeedsItsUnlock) {
    FRecursiveLock lock;
    lock.lock();
    ASSERT_TRUE(lock.lockReturningTrue());
    std::atomic<bool> otherGotIn { false };
    LambdaThread other([&] {
        FLockHolder holder(lock);
        otherGotIn = true;
        return 0;
    });
    other.start("contender");
    lock.unlock();
    sleepMs(settleMs);
    EXPECT_FALSE(otherGotIn) << "one unlock of two leaves the lock held";
    lock.unlock();
    EXPECT_TRUE(other.waitForExit(-1));
    EXPECT_TRUE(otherGotIn);
}

TEST(FLock, HolderKeepsOutOtherThreadsForItsScope) {
    FLock lock;
    int unguarded = 0;  // plain on purpose: only the lock keeps the threads apart
    constexpr int threadCount = 4;
    constexpr int rounds = 10000;
    std::vector<std::unique_ptr<LambdaThread>> threads;
    for (int index = 0; index < threadCount; ++index) {
        threads.push_back(std::make_unique<LambdaThread>([&] {
            for (int round = 0; round < rounds; ++round) {
                FLockHolder holder(lock);
                ++unguarded;
            }
            return 0;
        }));
        threads.back()->start("adder");
    }
    for (auto& thread : threads) thread->waitForExit(-1);
    EXPECT_EQ(unguarded, threadCount * rounds);
}
