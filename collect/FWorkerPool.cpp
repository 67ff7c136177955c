#include "collect/FWorkerPool.h"

#include "collect/FJob.h"
#include "collect/FWorkerThread.h"

#include <cstdio>

FWorkerPool::FWorkerPool(const char* name, int maxThreads, int threadPriority)
    : name(name), maxThreads(maxThreads > 0 ? maxThreads : getProcessorCount()), threadPriority(threadPriority) {
}

FWorkerPool::~FWorkerPool() = default;

bool FWorkerPool::addJob(FJob* job, void* argument) {
    {
        FLockHolder holder(jobs.getLock());
        if (!jobs.add(job, argument)) return false;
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
    FJobEntry* entry = jobs.take();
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
    std::vector<FWorkerThread*> leaving;
    {
        FLockHolder holder(jobs.getLock());
        jobs.close();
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
