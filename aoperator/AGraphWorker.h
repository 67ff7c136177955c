#pragma once

// One "Audio Slave" worker's job: waits on its chain semaphore, wakes the next worker, and
// runs the slices of the block that no other thread has taken.

#include "collect/FJob.h"

#include <atomic>

class AOperatorContainer;
class FLightSemaphore;

class AGraphWorker final : public FJob {
public:
    AGraphWorker(AOperatorContainer* container, int slice, FLightSemaphore* own, FLightSemaphore* next,
                 const std::atomic<bool>* stop);

    void run(void* argument) override;
    void finish() override { delete this; }
    void cancel() override { }

private:
    AOperatorContainer* container { nullptr };
    // The slice this worker runs in every block it is in time for.
    int slice { 0 };
    FLightSemaphore* own { nullptr };
    // The engine thread wakes the first worker only; each wakes the next, so that the
    // engine thread pays for one wake per block.
    FLightSemaphore* next { nullptr };
    const std::atomic<bool>* stop { nullptr };
};
