#pragma once

// A job for pool and job-thread tests: records what happened to it and, when
// asked, holds its run until released or (if it honours cancel) cancelled.

#include "collect/FJob.h"
#include "collect/FLock.h"
#include "collect/FSemaphore.h"

#include <atomic>
#include <functional>
#include <pthread.h>
#include <string>
#include <vector>

class TestJob : public FJob {
public:
    // A job that holds its run until release() (or cancel, when honoured).
    static TestJob holding(bool honoursCancel) {
        TestJob job;
        job.holds = true;
        job.honoursCancel = honoursCancel;
        return job;
    }

    TestJob() = default;
    TestJob(const TestJob& other) : holds(other.holds), honoursCancel(other.honoursCancel) { }

    void run(void* argument) override {
        record("run");
        seenArgument = argument;
        char name[16] = "";
        pthread_getname_np(pthread_self(), name, sizeof name);
        {
            FLockHolder holder(lock);
            threadName = name;
        }
        running.release(1);
        if (holds) gate.wait(-1);
    }
    void finish() override {
        record("finish");
        if (onFinish) onFinish();
        finished.release(1);
    }
    void cancel() override {
        record("cancel");
        if (honoursCancel) gate.release(1);
    }

    void release() { gate.release(1); }
    bool waitRunning() { return running.wait(10000); }
    bool waitFinished() { return finished.wait(10000); }
    bool hasRun() { return countOf("run") > 0; }

    std::vector<std::string> getEvents() {
        FLockHolder holder(lock);
        return events;
    }
    std::string getThreadName() {
        FLockHolder holder(lock);
        return threadName;
    }
    int countOf(const std::string& event) {
        FLockHolder holder(lock);
        int count = 0;
        for (const auto& seen : events) count += seen == event ? 1 : 0;
        return count;
    }

    std::function<void()> onFinish;
    std::atomic<void*> seenArgument { nullptr };

private:
    void record(const char* event) {
        FLockHolder holder(lock);
        events.emplace_back(event);
    }

    bool holds { false };
    bool honoursCancel { true };
    FLock lock;
    std::vector<std::string> events;
    std::string threadName;
    FSemaphore gate;
    FSemaphore running;
    FSemaphore finished;
};
