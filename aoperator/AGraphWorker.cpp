#include "aoperator/AGraphWorker.h"

#include "aoperator/AGraphSettings.h"
#include "aoperator/AOperatorContainer.h"

#include <chrono>

namespace {

constexpr int workerSpinsPerClockRead { 64 };

long long workerClockNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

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
        const long long idleBegan = workerClockNanoseconds();
        if (!looking || spin <= 0 || !spinUntil(seen, idleBegan + spin)) sleepWhileSeen(seen);
        looking = workerClockNanoseconds() - idleBegan <= 2 * spin;
        seen = blockStarts->load(std::memory_order_acquire);
        if (stop->load(std::memory_order_acquire)) return;
        container->joinBlock(slice);
    }
}

bool AGraphWorker::spinUntil(unsigned seen, long long until) const {
    for (int spins = 1;; ++spins) {
        if (blockStarts->load(std::memory_order_acquire) != seen) return true;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
        if (spins % workerSpinsPerClockRead == 0 && workerClockNanoseconds() >= until) return false;
    }
}

// Counted before the last look: a block begun after it finds a sleeper to wake.
void AGraphWorker::sleepWhileSeen(unsigned seen) const {
    sleepers->fetch_add(1, std::memory_order_seq_cst);
    while (blockStarts->load(std::memory_order_seq_cst) == seen) blockStarts->wait(seen, std::memory_order_acquire);
    sleepers->fetch_sub(1, std::memory_order_relaxed);
}
