#pragma once

// Runs jobs one after another on a single low-priority thread that starts
// with the first job. The first one made is the program-wide job thread.

#include "collect/FCondition.h"
#include "collect/FJobQueue.h"
#include "collect/FThread.h"

#include <atomic>

class FJob;

class FJobThread : public FThread {
public:
    // Make job threads with new: stop deletes them. A thread of its own for
    // one kind of work (programWide false) never becomes the program-wide one.
    explicit FJobThread(bool programWide = true);

    // The program-wide job thread, or null.
    static FJobThread* getGlobal() { return global.load(std::memory_order_acquire); }

    // Queues the job (starting the thread with the first one); false once stop has begun.
    bool addJob(FJob* job, void* argument);
    // Jobs added while paused wait in the queue; the running job is not interrupted.
    void pause() { paused.store(true, std::memory_order_release); }
    void resume();
    bool isPaused() const { return paused.load(std::memory_order_acquire); }
    // Cancels and finishes the queued jobs unrun, asks the running one to
    // cancel and waits for it for stopWaitMs. A job that overruns is never
    // killed: it is logged and left to finish, and the thread then deletes
    // itself; otherwise stop deletes the job thread at once.
    void stop();

    int run() override;

    static constexpr const char* threadName = "Worker Thread";
    static constexpr int stopWaitMs = 1000;
    static constexpr const char* overrunMessage = "%s: a job did not end within %d ms of stop; it is left to finish\n";

private:
    ~FJobThread() override;
    FJobEntry* takeJob();

    static std::atomic<FJobThread*> global;

    FCondition wakeUp;
    // Closed by stop; its lock guards the fields up to paused.
    FJobQueue jobs;
    bool notStarted { true };
    FJobEntry* current { nullptr };
    bool loopEnded { false };
    bool abandoned { false };
    std::atomic<bool> paused { false };
};
