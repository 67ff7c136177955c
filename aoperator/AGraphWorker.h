#pragma once

// One "Audio Slave" worker's job: waits on its chain semaphore, which is signalled when a
// block shares its slices, and runs the parts of the processing order that no other thread
// has taken.

#include "collect/FJob.h"

#include <atomic>

class AOperatorContainer;
class FLightSemaphore;

class AGraphWorker final : public FJob {
public:
    AGraphWorker(AOperatorContainer* container, int slice, FLightSemaphore* own, const std::atomic<bool>* stop);

    void run(void* argument) override;
    void finish() override { delete this; }
    void cancel() override { }

private:
    AOperatorContainer* container { nullptr };
    // The part of the order this worker runs in every block it is in time for.
    int slice { 0 };
    FLightSemaphore* own { nullptr };
    const std::atomic<bool>* stop { nullptr };
};
