#include "transport/TTimerThread.h"

#include "transport/TTimeSource.h"

#include <pthread.h>

int TTimerThread::run() {
    std::int64_t deadline = source->now() + interval;
    while (!stopRequested.load(std::memory_order_acquire)) {
        source->sleepUntil(deadline, stopRequested);
        if (stopRequested.load(std::memory_order_acquire)) break;
        tickFunction(source->now());
        deadline += interval;
        const std::int64_t after = source->now();
        if (deadline <= after) deadline = after + interval;
    }
    if (released.exchange(true, std::memory_order_acq_rel)) delete this;
    return exitCode;
}

void TTimerThread::requestStop() {
    stopRequested.store(true, std::memory_order_release);
    source->wake();
}

bool TTimerThread::isCallingThread() const {
    return hasHandle() && pthread_equal(getHandle(), pthread_self()) != 0;
}

void TTimerThread::abandon(std::unique_ptr<TTimerThread> thread) {
    thread->detach();
    TTimerThread* running = thread.release();
    if (running->released.exchange(true, std::memory_order_acq_rel)) delete running;
}
