#include "collect/FJobThread.h"

#include "collect/FJob.h"

#include <cstdio>
#include <new>

std::atomic<FJobThread*> FJobThread::global { nullptr };

FJobThread::FJobThread() {
    FJobThread* none = nullptr;
    global.compare_exchange_strong(none, this, std::memory_order_acq_rel);
}

FJobThread::~FJobThread() {
    FJobThread* self = this;
    global.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

bool FJobThread::addJob(FJob* job, void* argument) {
    if (job == nullptr || stopping.load(std::memory_order_acquire)) return false;
    auto* entry = new (std::nothrow) FJobEntry { job, argument };
    if (entry == nullptr) return false;
    {
        FLockHolder holder(jobs.getLock());
        if (stopping.load(std::memory_order_acquire) || !jobs.put(entry)) {
            delete entry;
            return false;
        }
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
    current = jobs.get();
    return current;
}

int FJobThread::run() {
    while (!stopping.load(std::memory_order_acquire)) {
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
    stopping.store(true, std::memory_order_release);
    paused.store(false, std::memory_order_release);
    {
        FLockHolder holder(jobs.getLock());
        if (current != nullptr) current->job->cancel();
        while (FJobEntry* entry = jobs.get()) {
            entry->job->cancel();
            entry->job->finish();
            delete entry;
        }
    }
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
