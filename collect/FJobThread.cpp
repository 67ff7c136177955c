#include "collect/FJobThread.h"

#include "collect/FJob.h"

#include <cstdio>

std::atomic<FJobThread*> FJobThread::global { nullptr };

FJobThread::FJobThread(bool programWide) {
    if (!programWide) return;
    FJobThread* none = nullptr;
    global.compare_exchange_strong(none, this, std::memory_order_acq_rel);
}

FJobThread::~FJobThread() {
    FJobThread* self = this;
    global.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

bool FJobThread::addJob(FJob* job, void* argument) {
    {
        FLockHolder holder(jobs.getLock());
        if (!jobs.add(job, argument)) return false;
        if (notStarted) {
            notStarted = false;
            setPriority(lowestPriority);
            start(threadName);
        }
    }
    // A signal, not a pulse: it must not be lost when the thread is between
    // finding the queue empty and starting to wait.
    wakeUp.signal();
    return true;
}

void FJobThread::resume() {
    paused.store(false, std::memory_order_release);
    wakeUp.signal();
}

FJobEntry* FJobThread::takeJob() {
    FLockHolder holder(jobs.getLock());
    current = jobs.take();
    return current;
}

int FJobThread::run() {
    while (!jobs.isClosed()) {
        FJobEntry* entry = isPaused() ? nullptr : takeJob();
        if (entry == nullptr) {
            wakeUp.wait();
            continue;
        }
        entry->job->run(entry->argument);
        {
            // Cleared before finish: stop must never cancel a job that may already be gone.
            FLockHolder holder(jobs.getLock());
            current = nullptr;
        }
        entry->job->finish();
        delete entry;
    }
    bool ownerGone = false;
    {
        FLockHolder holder(jobs.getLock());
        loopEnded = true;
        ownerGone = abandoned;
    }
    if (ownerGone) delete this;
    return 0;
}

void FJobThread::stop() {
    {
        FLockHolder holder(jobs.getLock());
        if (current != nullptr) current->job->cancel();
        jobs.close();
    }
    paused.store(false, std::memory_order_release);
    FJobThread* self = this;
    global.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    wakeUp.signal();
    if (!waitForExit(stopWaitMs)) {
        FLockHolder holder(jobs.getLock());
        if (!loopEnded) {
            // The thread deletes itself when its job is done.
            detach();
            abandoned = true;
            std::fprintf(stderr, overrunMessage, threadName, stopWaitMs);
            return;
        }
    }
    waitForExit(-1);
    delete this;
}
