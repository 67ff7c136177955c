#include "collect/FThread.h"
#include "collect/FAtomic.h"
#include "collect/FSemaphore.h"
#include "collect/tests/ThreadTestSupport.h"
#include "testsupport/ChildProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using testsupport::runInChild;

namespace {

struct Scheduling {
    int policy { -1 };
    int realTimePriority { -1 };
    int nice { -100 };
};

// How the calling thread is scheduled now.
Scheduling currentScheduling() {
    Scheduling seen;
    sched_param parameters {};
    pthread_getschedparam(pthread_self(), &seen.policy, &parameters);
    seen.realTimePriority = parameters.sched_priority;
    seen.nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    return seen;
}

Scheduling schedulingOfThreadAt(int level, bool* started) {
    Scheduling seen;
    LambdaThread thread([&seen] {
        seen = currentScheduling();
        return 0;
    });
    EXPECT_TRUE(thread.setPriority(level));
    *started = thread.start("priority probe");
    thread.waitForExit(-1);
    return seen;
}

// Normal scheduling, as a refused real-time request falls back to.
bool isNormal(const Scheduling& seen) {
    return seen.policy == SCHED_OTHER && seen.nice == normalNice();
}

}  // namespace

TEST(FThread, StartsAtEachPriorityLevel) {
    bool started = false;
    const Scheduling lowest = schedulingOfThreadAt(FThread::lowestPriority, &started);
    EXPECT_TRUE(started);
    EXPECT_EQ(lowest.policy, SCHED_OTHER);
    EXPECT_EQ(lowest.nice, lowestNice());

    EXPECT_TRUE(isNormal(schedulingOfThreadAt(FThread::normalPriority, &started)));
    EXPECT_TRUE(started);

    const struct {
        int level;
        int realTimePriority;
    } realTime[] = { { FThread::highestPriority, FThread::highestRealTimePriority },
                     { FThread::timeCriticalPriority, FThread::timeCriticalRealTimePriority } };
    for (const auto& row : realTime) {
        const Scheduling seen = schedulingOfThreadAt(row.level, &started);
        EXPECT_TRUE(started) << "level " << row.level;
        if (seen.policy == SCHED_FIFO) {
            EXPECT_EQ(seen.realTimePriority, row.realTimePriority);
        } else {
            EXPECT_TRUE(isNormal(seen)) << "a refused real-time level runs at normal priority";
        }
    }
}

TEST(FThread, RejectsLevelsOutsideTheFour) {
    FThread thread;
    EXPECT_FALSE(thread.setPriority(4));
    EXPECT_FALSE(thread.setPriority(-1));
    EXPECT_EQ(thread.getPriority(), FThread::normalPriority);
    EXPECT_TRUE(thread.setPriority(FThread::highestPriority));
    EXPECT_EQ(thread.getPriority(), FThread::highestPriority);
}

#if !defined(__SANITIZE_THREAD__)  // the thread sanitizer does not support threads after fork
// A process without the right to real-time scheduling still gets its
// time-critical thread, at normal priority.
TEST(FThread, FallsBackToNormalPriorityWhenRealTimeIsRefused) {
    const int exitCode = runInChild([] {
        const rlimit noRealTime { 0, 0 };
        setrlimit(RLIMIT_RTPRIO, &noRealTime);
        // Root may schedule in real time regardless of the limit; nobody may not.
        if (getuid() == 0 && setuid(65534) != 0) return 3;
        bool started = false;
        const Scheduling seen = schedulingOfThreadAt(FThread::timeCriticalPriority, &started);
        return started && isNormal(seen) ? 0 : 1;
    });
    EXPECT_EQ(exitCode, 0);
}
#endif

TEST(FThread, ChangesThePriorityOfARunningThread) {
    FSemaphore checked;
    LambdaThread thread([&checked] {
        checked.wait(-1);
        return 0;
    });
    ASSERT_TRUE(thread.start("lowered later"));
    ASSERT_NE(thread.getThreadId(), 0);
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(thread.getThreadId())), normalNice());
    EXPECT_TRUE(thread.setPriority(FThread::lowestPriority));
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(thread.getThreadId())), lowestNice());
    checked.release(1);
    EXPECT_TRUE(thread.waitForExit(-1));
}

TEST(FThread, WaitForExitAnswersWhetherTheThreadEnded) {
    FThread neverStarted;
    EXPECT_TRUE(neverStarted.waitForExit(0));
    EXPECT_FALSE(neverStarted.isStarted());

    FSemaphore mayEnd;
    std::atomic<bool> ran { false };
    LambdaThread thread([&] {
        ran = true;
        mayEnd.wait(-1);
        return 7;
    });
    ASSERT_TRUE(thread.start("waited for"));
    EXPECT_TRUE(thread.isStarted());
    EXPECT_FALSE(thread.waitForExit(0));
    EXPECT_FALSE(thread.waitForExit(settleMs));
    mayEnd.release(1);
    EXPECT_TRUE(thread.waitForExit(-1));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(thread.hasHandle());
    EXPECT_TRUE(thread.waitForExit(0));
    EXPECT_FALSE(thread.start("again")) << "a thread object starts once";
}

TEST(FThread, NamesTheSystemThread) {
    char seen[16] = "";
    LambdaThread thread([&seen] {
        pthread_getname_np(pthread_self(), seen, sizeof seen);
        return 0;
    });
    thread.start("Mixdown Render Worker");
    thread.waitForExit(-1);
    EXPECT_EQ(thread.getName(), "Mixdown Render Worker");
    EXPECT_STREQ(seen, "Mixdown Render ") << "the kernel keeps 15 characters";
}

TEST(FThread, DetachedThreadRunsOn) {
    FSemaphore mayEnd;
    FSemaphore ended;
    auto thread = std::make_unique<LambdaThread>([&] {
        mayEnd.wait(-1);
        ended.release(1);
        return 0;
    });
    ASSERT_TRUE(thread->start("detached"));
    thread->detach();
    EXPECT_FALSE(thread->hasHandle());
    EXPECT_TRUE(thread->waitForExit(0)) << "a detached thread is no longer waited for";
    mayEnd.release(1);
    EXPECT_TRUE(ended.wait(10000));
    // The body has finished; the object may go while the thread winds up.
    thread.reset();
}

TEST(FAtomic, CountsExactlyAcrossThreads) {
    std::int32_t counter = 0;
    constexpr int threadCount = 4;
    constexpr int rounds = 20000;
    std::vector<std::unique_ptr<LambdaThread>> threads;
    for (int index = 0; index < threadCount; ++index) {
        threads.push_back(std::make_unique<LambdaThread>([&counter] {
            for (int round = 0; round < rounds; ++round) {
                atomicIncrement(&counter);
                atomicAdd(&counter, 2);
                atomicDecrement(&counter);
            }
            return 0;
        }));
        threads.back()->start("counter");
    }
    for (auto& thread : threads) thread->waitForExit(-1);
    EXPECT_EQ(atomicAdd(&counter, 0), threadCount * rounds * 2);
    EXPECT_EQ(atomicIncrement(&counter), threadCount * rounds * 2) << "answers the value before the change";
    EXPECT_EQ(atomicDecrement(&counter), threadCount * rounds * 2 + 1);
}

TEST(FThread, ProcessorCountIsTheProcessorsThisProcessMayUse) {
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    EXPECT_EQ(getProcessorCount(), CPU_COUNT(&set));
    EXPECT_GE(getProcessorCount(), 1);
}
