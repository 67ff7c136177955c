#pragma once

// A unit of background work handed to a worker pool or to the job thread.
// An object may offer this beside its other interfaces.

class FJob {
public:
    // Does the work, on a worker thread, never on the thread that added the job.
    virtual void run(void* argument) = 0;
    // Called once after run returned, or after cancel when a queued job is
    // discarded unrun; the job may release itself here.
    virtual void finish() = 0;
    // Asks the job not to run or to stop early. For a running job it comes
    // from another thread while run is under way, and never after finish began.
    virtual void cancel() = 0;

protected:
    ~FJob() = default;
};
