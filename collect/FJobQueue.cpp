#include "collect/FJobQueue.h"

#include "collect/FJob.h"

#include <new>

FJobQueue::~FJobQueue() {
    discardQueued();
}

bool FJobQueue::add(FJob* job, void* argument) {
    if (job == nullptr || isClosed()) return false;
    auto* entry = new (std::nothrow) FJobEntry { job, argument };
    if (entry == nullptr) return false;
    FLockHolder holder(getLock());
    // Checked again under the lock: close discards the queue under it.
    if (isClosed() || !entries.put(entry)) {
        delete entry;
        return false;
    }
    return true;
}

void FJobQueue::close() {
    FLockHolder holder(getLock());
    closed.store(true, std::memory_order_release);
    discardQueued();
}

void FJobQueue::discardQueued() {
    FLockHolder holder(getLock());
    while (FJobEntry* entry = entries.get()) {
        entry->job->cancel();
        entry->job->finish();
        delete entry;
    }
}
