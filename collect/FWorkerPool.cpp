#include "collect/FWorkerPool.h"

#include "collect/FJob.h"
#include "collect/FWorkerThread.h"

#include <cstdio>
#include <new>

FWorkerPool::FWorkerPool(const char* name, int maxThreads, int threadPriority)
    : name(name), maxThreads(maxThreads > 0 ? maxThreads : getProcessorCount()), threadPriority(threadPriority) {}

FWorkerPool::~FWorkerPool() = default;

bool FWorkerPool::addJob(FJob* job, void* argument) {
    if (job == nullptr || stopping.load(std::memory_order_acquire)) return false;
    auto* entry = new (std::nothrow) FJobEntry { job, argument };
    if (entry == nullptr) return false;
    {
        FLockHolder holder(jobs.getLock());
        // Checked again under the lock: shutdown drains the queue under it.
        if (stopping.load(std::memory_order_acquire) || !jobs.put(entry)) {
            delete entry;
            return false;
        }
        if (static_cast<int>(workers.size()) < maxThreads) startWorker();
    }
    jobSignal.release(1);
    return true;
}

void FWorkerPool::startWorker() {
    auto* worker = new FWorkerThread(this);
    ++created;
    const char* base = name.getChars();
    const int length = std::snprintf(nullptr, 0, workerNameFormat, base, created);
    std::vector<char> threadName(static_cast<std::size_t>(length) + 1);
    std::snprintf(threadName.data(), threadName.size(), workerNameFormat, base, created);
    worker->setPriority(threadPriority);
    worker->start(threadName.data());
    if (!worker->hasHandle()) {
        // No thread now; the job stays queued for the next worker.
        delete worker;
        return;
    }
    workers.push_back(worker);
}

FJobEntry* FWorkerPool::takeJob(FWorkerThread* worker) {
    FLockHolder holder(jobs.getLock());
    FJobEntry* entry = jobs.get();
    worker->setCurrent(entry);
    return entry;
}

void FWorkerPool::jobDone(FWorkerThread* worker) {
    // Cleared before finish: shutdown must never cancel a job that may already be gone.
    FLockHolder holder(jobs.getLock());
    worker->setCurrent(nullptr);
}

int FWorkerPool::getCreated() {
    FLockHolder holder(jobs.getLock());
    return created;
}

void FWorkerPool::shutdown() {
    stopping.store(true, std::memory_order_release);
    std::vector<FWorkerThread*> leaving;
    {
        FLockHolder holder(jobs.getLock());
        while (FJobEntry* entry = jobs.get()) {
            entry->job->cancel();
            entry->job->finish();
            delete entry;
        }
        for (FWorkerThread* worker : workers) {
            if (worker->getCurrent() != nullptr) worker->getCurrent()->job->cancel();
        }
        leaving.swap(workers);
    }
    if (!leaving.empty()) jobSignal.release(static_cast<int>(leaving.size()));
    for (FWorkerThread* worker : leaving) {
        worker->waitForExit(-1);
        delete worker;
    }
    delete this;
}
