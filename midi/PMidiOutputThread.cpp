#include "midi/PMidiOutputThread.h"

#include "collect/FClock.h"
#include "collect/FThread.h"
#include "midi/PMidiOutputQueue.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

constexpr const char* threadName { "MIDI output" };

}  // namespace

class PMidiOutputThread::Runner : public FThread {
public:
    explicit Runner(PMidiOutputThread& owner) : owner(owner) { }
    int run() override {
        owner.run();
        return 0;
    }

private:
    PMidiOutputThread& owner;
};

PMidiOutputThread::PMidiOutputThread(Outputs& outputs) : outputs(outputs) {
}

PMidiOutputThread::~PMidiOutputThread() {
    end();
}

double PMidiOutputThread::now() {
    return static_cast<double>(readMonotonicNanoseconds()) * 1e-9;
}

bool PMidiOutputThread::begin() {
    if (isRunning()) return true;
    next.store(PMidiOutputQueue::nothingPending, std::memory_order_release);
    running.store(true, std::memory_order_release);
    runner = std::make_unique<Runner>(*this);
    runner->setPriority(FThread::timeCriticalPriority);
    // A refused real-time priority still starts the thread, at normal priority.
    runner->start(threadName);
    if (runner->hasHandle()) return true;
    running.store(false, std::memory_order_release);
    runner.reset();
    return false;
}

void PMidiOutputThread::end() {
    if (!runner) return;
    running.store(false, std::memory_order_release);
    signal();
    runner->waitForExit(-1);
    runner.reset();
}

void PMidiOutputThread::wake(double start) {
    if (start < next.load(std::memory_order_acquire)) signal();
}

void PMidiOutputThread::signal() {
    {
        std::lock_guard<std::mutex> hold(eventLock);
        signalled = true;
    }
    event.notify_one();
}

void PMidiOutputThread::run() {
    while (running.load(std::memory_order_acquire)) {
        waitUntil(next.load(std::memory_order_acquire));
        // While the sockets are walked every wake-up signals, so that an item
        // queued behind the walk is seen by the next pass.
        next.store(PMidiOutputQueue::nothingPending, std::memory_order_release);
        next.store(outputs.processOutputs(now()), std::memory_order_release);
    }
}

// The program's clock is the monotonic clock, which steady_clock reads too.
void PMidiOutputThread::waitUntil(double time) {
    std::unique_lock<std::mutex> hold(eventLock);
    if (!std::isfinite(time)) {
        event.wait(hold, [this] { return signalled; });
    } else {
        const double until = std::max(time, now() + minimumWait);
        const std::chrono::steady_clock::time_point deadline {
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(until))
        };
        event.wait_until(hold, deadline, [this] { return signalled; });
    }
    signalled = false;
}
