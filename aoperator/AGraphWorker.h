#pragma once

// One "Audio Slave" worker's job: sleeps until the graph begins a block that shares its
// slices, and runs the parts of the processing order that no other thread has taken.

#include "collect/FJob.h"

#include <atomic>

class AOperatorContainer;

class AGraphWorker final : public FJob {
public:
    AGraphWorker(AOperatorContainer* container, int slice, const std::atomic<unsigned>* blockStarts,
                 const std::atomic<bool>* stop);

    void run(void* argument) override;
    void finish() override { delete this; }
    void cancel() override { }

private:
    AOperatorContainer* container { nullptr };
    // The part of the order this worker runs in every block it is in time for.
    int slice { 0 };
    const std::atomic<unsigned>* blockStarts { nullptr };
    const std::atomic<bool>* stop { nullptr };
};
