#pragma once

// One "Audio Slave" worker's job: waits until the graph begins a block that shares its
// slices, and runs the parts of the processing order that no other thread has taken.

#include "collect/FJob.h"

#include <atomic>

class AOperatorContainer;

class AGraphWorker final : public FJob {
public:
    // The worker counts itself in sleepers while it sleeps on blockStarts, so that the graph
    // makes the wake's system call only when somebody sleeps.
    AGraphWorker(AOperatorContainer* container, int slice, const std::atomic<unsigned>* blockStarts,
                 std::atomic<int>* sleepers, const std::atomic<bool>* stop);

    void run(void* argument) override;
    void finish() override { delete this; }
    void cancel() override { }

private:
    // Looks for a block begun after seen until the clock passes until; whether one began.
    bool spinUntil(unsigned seen, long long until) const;
    void sleepWhileSeen(unsigned seen) const;

    AOperatorContainer* container { nullptr };
    // The part of the order this worker runs in every block it is in time for.
    int slice { 0 };
    const std::atomic<unsigned>* blockStarts { nullptr };
    std::atomic<int>* sleepers { nullptr };
    const std::atomic<bool>* stop { nullptr };
};
