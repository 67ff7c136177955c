#include "aoperator/AGraphWorker.h"

#include "aoperator/AOperatorContainer.h"

AGraphWorker::AGraphWorker(AOperatorContainer* container, int slice, const std::atomic<unsigned>* blockStarts,
                           const std::atomic<bool>* stop)
    : container(container), slice(slice), blockStarts(blockStarts), stop(stop) {
}

// The count read before each sleep makes a block begun meanwhile end the sleep at once, and
// the stop is set before the count that wakes the workers to end is raised.
void AGraphWorker::run(void*) {
    unsigned seen = blockStarts->load(std::memory_order_acquire);
    while (!stop->load(std::memory_order_acquire)) {
        blockStarts->wait(seen, std::memory_order_acquire);
        seen = blockStarts->load(std::memory_order_acquire);
        if (stop->load(std::memory_order_acquire)) return;
        container->joinBlock(slice);
    }
}
