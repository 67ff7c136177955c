#include "collect/FWorkerThread.h"

#include "collect/FJob.h"
#include "collect/FJobEntry.h"
#include "collect/FWorkerPool.h"

int FWorkerThread::run() {
    while (!pool->jobs.isClosed()) {
        if (!pool->jobSignal.wait(-1)) break;
        if (pool->jobs.isClosed()) {
            // Pass the wake-up on, so that every worker learns of the stop.
            pool->jobSignal.release(1);
            break;
        }
        FJobEntry* entry = pool->takeJob(this);
        if (entry == nullptr) continue;
        entry->job->run(entry->argument);
        pool->jobDone(this);
        entry->job->finish();
        delete entry;
    }
    return 0;
}
