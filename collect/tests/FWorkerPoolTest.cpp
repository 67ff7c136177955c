#include "collect/FWorkerPool.h"
#include "collect/FThread.h"
#include "collect/tests/TestJob.h"
#include "collect/tests/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

using Events = std::vector<std::string>;

TEST(FWorkerPool, StartsAtMostOneWorkerPerProcessorNamedAfterThePool) {
    auto* pool = new FWorkerPool("Mix", 0, FThread::normalPriority);
    const int processors = getProcessorCount();
    EXPECT_EQ(pool->getMaxThreads(), processors);

    std::deque<TestJob> jobs;
    for (int index = 0; index < processors + 2; ++index) jobs.push_back(TestJob::holding(false));
    int argument = 42;
    for (TestJob& job : jobs) ASSERT_TRUE(pool->addJob(&job, &argument));

    std::set<std::string> names;
    for (int index = 0; index < processors; ++index) {
        ASSERT_TRUE(jobs[static_cast<std::size_t>(index)].waitRunning());
        names.insert(jobs[static_cast<std::size_t>(index)].getThreadName());
    }
    EXPECT_EQ(pool->getCreated(), processors);
    std::set<std::string> expected;
    for (int number = 1; number <= processors; ++number) expected.insert("Mix " + std::to_string(number));
    EXPECT_EQ(names, expected);
    EXPECT_EQ(jobs[0].seenArgument, &argument);

    for (TestJob& job : jobs) job.release();
    for (TestJob& job : jobs) EXPECT_TRUE(job.waitFinished());
    EXPECT_EQ(pool->getCreated(), processors) << "the last jobs reuse the workers";
    pool->shutdown();
}

TEST(FWorkerPool, UnnamedPoolNumbersItsWorkersAfterABlank) {
    auto* pool = new FWorkerPool(nullptr, 1, FThread::normalPriority);
    TestJob job;
    pool->addJob(&job, nullptr);
    ASSERT_TRUE(job.waitFinished());
    EXPECT_EQ(job.getThreadName(), " 1");
    pool->shutdown();
}

TEST(FWorkerPool, QueuedJobGoesToTheWorkerThatFinishesFirst) {
    auto* pool = new FWorkerPool("Render", 2, FThread::normalPriority);
    TestJob first = TestJob::holding(false);
    TestJob second = TestJob::holding(false);
    TestJob third;
    pool->addJob(&first, nullptr);
    pool->addJob(&second, nullptr);
    ASSERT_TRUE(first.waitRunning());
    ASSERT_TRUE(second.waitRunning());
    EXPECT_NE(first.getThreadName(), second.getThreadName()) << "two busy jobs, two workers";

    pool->addJob(&third, nullptr);
    sleepMs(settleMs);
    EXPECT_FALSE(third.hasRun()) << "both workers are busy";
    EXPECT_EQ(pool->getCreated(), 2);
    second.release();
    ASSERT_TRUE(third.waitFinished());
    EXPECT_EQ(third.getThreadName(), second.getThreadName());
    first.release();
    ASSERT_TRUE(first.waitFinished());
    pool->shutdown();
    EXPECT_EQ(first.getEvents(), (Events { "run", "finish" }));
}

TEST(FWorkerPool, ShutdownCancelsQueuedJobsUnrunAndStopsTheRunningOne) {
    auto* pool = new FWorkerPool("Stop", 1, FThread::normalPriority);
    TestJob running = TestJob::holding(true);
    TestJob queued;
    TestJob alsoQueued;
    TestJob lateJob;
    bool lateAccepted = true;
    queued.onFinish = [&] { lateAccepted = pool->addJob(&lateJob, nullptr); };

    pool->addJob(&running, nullptr);
    ASSERT_TRUE(running.waitRunning());
    pool->addJob(&queued, nullptr);
    pool->addJob(&alsoQueued, nullptr);
    pool->shutdown();

    EXPECT_EQ(running.getEvents(), (Events { "run", "cancel", "finish" }));
    EXPECT_EQ(queued.getEvents(), (Events { "cancel", "finish" }));
    EXPECT_EQ(alsoQueued.getEvents(), (Events { "cancel", "finish" }));
    EXPECT_FALSE(lateAccepted) << "addJob after shutdown began";
    EXPECT_TRUE(lateJob.getEvents().empty());
}

TEST(FWorkerPool, WorkersRunAtThePoolsPriority) {
    auto* pool = new FWorkerPool("Low", 1, FThread::lowestPriority);
    std::atomic<int> nice { -100 };
    struct NiceJob : FJob {
        std::atomic<int>* nice;
        FSemaphore done;
        void run(void*) override { *nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); }
        void finish() override { done.release(1); }
        void cancel() override { }
    } job;
    job.nice = &nice;
    pool->addJob(&job, nullptr);
    ASSERT_TRUE(job.done.wait(10000));
    EXPECT_EQ(nice, lowestNice());
    pool->shutdown();
}
