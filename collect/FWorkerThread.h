#pragma once

// One thread of a worker pool: takes the pool's jobs one at a time until the pool stops.

#include "collect/FThread.h"

class FWorkerPool;
struct FJobEntry;

class FWorkerThread : public FThread {
public:
    explicit FWorkerThread(FWorkerPool* pool) : pool(pool) { }

    int run() override;

    // The entry this worker runs now, or null; read and changed only under
    // the pool's queue lock.
    FJobEntry* getCurrent() const { return current; }
    void setCurrent(FJobEntry* entry) { current = entry; }

private:
    FWorkerPool* pool { nullptr };
    FJobEntry* current { nullptr };
};
