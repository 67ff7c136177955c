#include "aoperator/AGraphWorker.h"

#include "aoperator/AGraphSettings.h"
#include "aoperator/AGraphWaits.h"
#include "aoperator/AOperatorContainer.h"

AGraphWorker::AGraphWorker(AOperatorContainer* container, int slice, const std::atomic<unsigned>* blockStarts,
                           std::atomic<int>* sleepers, const std::atomic<bool>* stop)
    : container(container), slice(slice), blockStarts(blockStarts), sleepers(sleepers), stop(stop) {
}

// A sleeping worker starts a block tens of microseconds late, the graph's thread having paid
// for the wake besides. Where blocks follow each other closely (the graph's block fills most
// of the period, or blocks run back to back offline), the worker looks for the next block a
// while before it sleeps. When the last block came later than twice that while, looking
// would have been for nothing: the worker sleeps at once until blocks come closer again.
// The stop is set before the count that wakes the workers to end is raised.
void AGraphWorker::run(void*) {
    unsigned seen = blockStarts->load(std::memory_order_acquire);
    bool looking = true;
    const long long spin = graphSettings().workerSpinNanoseconds;
    while (!stop->load(std::memory_order_acquire)) {
        const long long idleBegan = agraph::nowNanoseconds();
        if (!looking || spin <= 0 || !spinUntil(seen, idleBegan + spin)) sleepWhileSeen(seen);
        looking = agraph::nowNanoseconds() - idleBegan <= 2 * spin;
        seen = blockStarts->load(std::memory_order_acquire);
        if (stop->load(std::memory_order_acquire)) return;
        container->joinBlock(slice);
    }
}

bool AGraphWorker::spinUntil(unsigned seen, long long until) const {
    return agraph::spinWhile([&] { return blockStarts->load(std::memory_order_acquire) == seen; }, until);
}

void AGraphWorker::sleepWhileSeen(unsigned seen) const {
    agraph::sleepWhile(*blockStarts, *sleepers, [seen](unsigned value) { return value == seen; });
}
