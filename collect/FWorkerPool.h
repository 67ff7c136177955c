#pragma once

// Runs jobs on up to a number of threads, started as the jobs arrive; the
// audio engine's processing threads are one such pool.

#include "collect/CmText.h"
#include "collect/FJobQueue.h"
#include "collect/FSemaphore.h"

#include <vector>

class FJob;
class FWorkerThread;

class FWorkerPool {
public:
    // At most maxThreads workers (the processor count for 0 or less), each at
    // the given priority level. Make pools with new: shutdown deletes them.
    FWorkerPool(const char* name, int maxThreads, int threadPriority);
    FWorkerPool(const FWorkerPool&) = delete;
    FWorkerPool& operator=(const FWorkerPool&) = delete;

    // Queues the job; false, and the job is not taken, once shutdown has begun.
    bool addJob(FJob* job, void* argument);
    // Cancels and finishes the queued jobs without running them, asks the
    // running ones to cancel, waits for every worker to end, then deletes the pool.
    void shutdown();

    const CmText& getName() const { return name; }
    int getMaxThreads() const { return maxThreads; }
    int getThreadPriority() const { return threadPriority; }
    // Workers started so far (they number the workers' names).
    int getCreated();

    static constexpr const char* workerNameFormat = "%s %d";

private:
    friend class FWorkerThread;

    ~FWorkerPool();
    void startWorker();
    // For a worker: the next queued entry, recorded as the worker's current one.
    FJobEntry* takeJob(FWorkerThread* worker);
    void jobDone(FWorkerThread* worker);

    CmText name;
    // One count per queued job, and the wake-ups at shutdown.
    FSemaphore jobSignal;
    int maxThreads { 0 };
    // Closed by shutdown; its lock guards the fields below.
    FJobQueue jobs;
    std::vector<FWorkerThread*> workers;
    int created { 0 };
    int threadPriority { 1 };  // normal
};
