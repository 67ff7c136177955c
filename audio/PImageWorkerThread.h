#pragma once

// The background image builder: one program-wide job thread that builds and
// saves the peak data of waveform images on request, one job at a time in
// request order. While the transport plays it runs one job per request, so
// that building does not compete with disk streaming.

#include "collect/CmObject.h"
#include "collect/FLock.h"

class FJobThread;
class PAudioImage;

class PImageWorkerThread : public CmObject {
    TARVEX_CLASS(PImageWorkerThread)

    // The transport's run state while it plays, and its change code when it goes away.
    static constexpr int runStateStarted = 3;
    static constexpr FChangeMessage transportDestroyed = 2;

    // Answers the run state of the transport the builder follows.
    using RunStateQuery = int (*)(CmObject* transport);

    // Made by create; null before and after shut-down.
    static PImageWorkerThread* instance();
    // GUI thread: the builder, made when there is none.
    static PImageWorkerThread* create();
    // Stops the job thread (queued jobs are released unrun) and deletes the builder.
    static void shutDown();
    // The transport a builder made from now on follows; until one is set,
    // building is never throttled.
    static void setTransport(CmObject* transport, RunStateQuery query);

    PImageWorkerThread(const PImageWorkerThread&) = delete;
    PImageWorkerThread& operator=(const PImageWorkerThread&) = delete;

    CmObject* clone() const override { return nullptr; }
    // Queues a job for the image (retained until the job is released).
    bool addJob(PAudioImage* image, int code);
    // From the transport: throttles while it plays, shuts down when it goes.
    void update(CmObject* sender, FChangeMessage message) override;
    // Worker thread, as a job starts: while throttled, the thread waits after
    // this job unless more requests came meanwhile.
    void jobStarting();
    bool isThrottled();

private:
    PImageWorkerThread();
    ~PImageWorkerThread() override;
    void setThrottled(bool on);

    // Owned until stop, which deletes it.
    FJobThread* jobThread { nullptr };
    CmObject* transport { nullptr };
    RunStateQuery runState { nullptr };
    // Guards pausing and resuming, and the fields below.
    FLock lock;
    bool throttled { false };
    // Requests made while throttled that have not started a job yet.
    int permits { 0 };
};
