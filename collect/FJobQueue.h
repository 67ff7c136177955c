#pragma once

// The job queue of a worker pool or the job thread: (job, argument) entries
// in order, and the lock under which their owner also keeps its own state.
// Once closed it takes no more jobs.

#include "collect/FJobEntry.h"
#include "collect/FLockedQueue.h"

#include <atomic>

class FJob;

class FJobQueue {
public:
    FJobQueue() = default;
    // Discards what is still queued, as close does.
    ~FJobQueue();
    FJobQueue(const FJobQueue&) = delete;
    FJobQueue& operator=(const FJobQueue&) = delete;

    // Appends the job; false, and the job is not taken, when the queue is
    // closed, the job is null or no memory is left.
    bool add(FJob* job, void* argument);
    // The head entry, or null; the caller deletes it after finish.
    FJobEntry* take() { return entries.get(); }
    // Takes no more jobs, and cancels and finishes the queued ones unrun.
    void close();
    bool isClosed() const { return closed.load(std::memory_order_acquire); }
    FLock& getLock() { return entries.getLock(); }

private:
    void discardQueued();

    FLockedQueue<FJobEntry> entries;
    std::atomic<bool> closed { false };
};
