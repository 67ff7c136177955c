#pragma once

// One "Audio Slave" worker's job: waits on its chain semaphore, runs its slice of every
// operator in order, and hands each finished operator on to the next thread.

#include "collect/FJob.h"

#include <atomic>

class AOperatorContainer;
class FLightSemaphore;

class AGraphWorker final : public FJob {
public:
    AGraphWorker(AOperatorContainer* container, int index, FLightSemaphore* own, FLightSemaphore* next,
                 FLightSemaphore* done, const std::atomic<bool>* stop);

    void run(void* argument) override;
    void finish() override { delete this; }
    void cancel() override { }

private:
    AOperatorContainer* container { nullptr };
    int index { 0 };
    FLightSemaphore* own { nullptr };
    FLightSemaphore* next { nullptr };
    // Only the last worker tells the engine thread that the block is done.
    FLightSemaphore* done { nullptr };
    const std::atomic<bool>* stop { nullptr };
};
