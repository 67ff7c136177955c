#include "collect/FJobThread.h"
#include "collect/tests/TestJob.h"
#include "collect/tests/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using Events = std::vector<std::string>;

namespace {

// A job that notes the order in which jobs ran, and the thread's nice value.
struct OrderJob : FJob {
    std::vector<int>* order { nullptr };
    FLock* lock { nullptr };
    int number { 0 };
    std::atomic<int> nice { -100 };
    FSemaphore done;
    void run(void*) override {
        nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
        FLockHolder holder(*lock);
        order->push_back(number);
    }
    void finish() override { done.release(1); }
    void cancel() override { }
};

// Jobs numbered 0 to count - 1 that note their number in order when they run.
std::deque<OrderJob> orderJobs(int count, std::vector<int>* order, FLock* lock) {
    std::deque<OrderJob> jobs(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) {
        jobs[static_cast<std::size_t>(index)].order = order;
        jobs[static_cast<std::size_t>(index)].lock = lock;
        jobs[static_cast<std::size_t>(index)].number = index;
    }
    return jobs;
}

bool threadExists(pid_t id) {
    struct stat info { };
    return stat(("/proc/self/task/" + std::to_string(id)).c_str(), &info) == 0;
}

}  // namespace

TEST(FJobThread, RunsJobsInOrderOnOneLowPriorityThreadStartedByTheFirstJob) {
    auto* jobThread = new FJobThread;
    EXPECT_FALSE(jobThread->isStarted());
    FLock lock;
    std::vector<int> order;
    std::deque<OrderJob> jobs = orderJobs(3, &order, &lock);
    for (OrderJob& job : jobs) ASSERT_TRUE(jobThread->addJob(&job, nullptr));
    EXPECT_TRUE(jobThread->isStarted());
    EXPECT_EQ(jobThread->getName(), FJobThread::threadName);
    for (OrderJob& job : jobs) ASSERT_TRUE(job.done.wait(10000));
    EXPECT_EQ(order, (std::vector<int> { 0, 1, 2 }));
    EXPECT_EQ(jobs[0].nice, lowestNice());
    jobThread->stop();
}

TEST(FJobThread, JobsAddedWhilePausedWaitForResume) {
    auto* jobThread = new FJobThread;
    jobThread->pause();
    FLock lock;
    std::vector<int> order;
    std::deque<OrderJob> jobs = orderJobs(3, &order, &lock);
    for (OrderJob& job : jobs) ASSERT_TRUE(jobThread->addJob(&job, nullptr));
    sleepMs(settleMs);
    {
        FLockHolder holder(lock);
        EXPECT_TRUE(order.empty()) << "paused: the jobs stay queued";
    }
    jobThread->resume();
    for (OrderJob& job : jobs) ASSERT_TRUE(job.done.wait(10000));
    EXPECT_EQ(order, (std::vector<int> { 0, 1, 2 }));
    jobThread->stop();
}

TEST(FJobThread, StopCancelsTheRunningJobAndDiscardsTheQueuedOnes) {
    auto* jobThread = new FJobThread;
    TestJob running = TestJob::holding(true);
    TestJob queued;
    TestJob late;
    bool lateAccepted = true;
    queued.onFinish = [&] { lateAccepted = jobThread->addJob(&late, nullptr); };
    jobThread->addJob(&running, nullptr);
    ASSERT_TRUE(running.waitRunning());
    jobThread->addJob(&queued, nullptr);
    jobThread->stop();
    EXPECT_EQ(running.getEvents(), (Events { "run", "cancel", "finish" }))
        << "finished by the thread before stop returned";
    EXPECT_EQ(queued.getEvents(), (Events { "cancel", "finish" }));
    EXPECT_FALSE(lateAccepted);
    EXPECT_TRUE(late.getEvents().empty());
}

TEST(FJobThread, OverrunningJobIsLoggedAndLeftToFinish) {
    auto* jobThread = new FJobThread;
    TestJob stubborn = TestJob::holding(false);
    jobThread->addJob(&stubborn, nullptr);
    ASSERT_TRUE(stubborn.waitRunning());
    const pid_t threadId = jobThread->getThreadId();
    testing::internal::CaptureStderr();
    jobThread->stop();
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find("Worker Thread: a job did not end within 1000 ms of stop"), std::string::npos) << logged;
    EXPECT_EQ(stubborn.getEvents(), (Events { "run", "cancel" })) << "still running, not killed";
    EXPECT_TRUE(threadExists(threadId));

    stubborn.release();
    ASSERT_TRUE(stubborn.waitFinished());
    EXPECT_EQ(stubborn.getEvents(), (Events { "run", "cancel", "finish" }));
    EXPECT_TRUE(eventually([&] { return !threadExists(threadId); })) << "the thread ends once its job is done";
}

TEST(FJobThread, FirstJobThreadIsTheProgramWideOneUntilItStops) {
    ASSERT_EQ(FJobThread::getGlobal(), nullptr);
    auto* own = new FJobThread(false);
    EXPECT_EQ(FJobThread::getGlobal(), nullptr) << "a thread of its own is never the program-wide one";
    auto* first = new FJobThread;
    auto* second = new FJobThread;
    own->stop();
    EXPECT_EQ(FJobThread::getGlobal(), first);
    second->stop();
    EXPECT_EQ(FJobThread::getGlobal(), first);
    first->stop();
    EXPECT_EQ(FJobThread::getGlobal(), nullptr);
}
