#include "transport/TTimerThread.h"

#include "transport/TTimeSource.h"

#include <pthread.h>

void TTimerThread::Alarm::raise(TTimeSource* source) {
    const std::int64_t at = source->now();
    std::int64_t seen = earliest.load();
    while (at < seen && !earliest.compare_exchange_weak(seen, at)) { }
    // Either the thread sees the alarm before it rests, or this sees it resting
    // (both sequentially consistent), so no raise goes unheard.
    if (raised.exchange(true)) return;
    if (resting.load()) source->wake();
}

void TTimerThread::Alarm::lower() {
    raised.store(false);
    earliest.store(never);
}

int TTimerThread::run() {
    std::int64_t deadline = source->now() + interval;
    while (!stopRequested.load(std::memory_order_acquire)) {
        source->sleepUntil(deadline, stopRequested);
        if (stopRequested.load(std::memory_order_acquire)) break;
        // A request made from here on raises the alarm again, and the tick sees every earlier one.
        if (alarm) alarm->lower();
        const std::int64_t quiet = tickFunction(source->now());
        deadline += interval;
        const std::int64_t after = source->now();
        if (deadline <= after) deadline = after + interval;
        if (quiet > deadline && alarm && restLimit > interval) deadline = rest(deadline, quiet);
    }
    if (released.exchange(true, std::memory_order_acq_rel)) delete this;
    return exitCode;
}

std::int64_t TTimerThread::rest(std::int64_t deadline, std::int64_t quiet) {
    // The first deadline of the grid at or past the quiet time, within the rest limit.
    const std::int64_t longest = deadline - interval + restLimit;
    const std::int64_t limit =
        quiet >= longest ? longest : deadline + (quiet - deadline + interval - 1) / interval * interval;
    alarm->resting.store(true);
    if (!alarm->raised.load()) source->restUntil(limit, alarm->raised);
    alarm->resting.store(false);
    if (!alarm->raised.load()) return limit;
    std::int64_t woke = alarm->raisedAt();
    if (woke == Alarm::never) woke = source->now();
    if (woke >= deadline) deadline += ((woke - deadline) / interval + 1) * interval;
    return deadline < limit ? deadline : limit;
}

void TTimerThread::requestStop() {
    stopRequested.store(true, std::memory_order_release);
    // A resting thread waits for the alarm, a sleeping one for its stop flag.
    if (alarm) alarm->raise(source);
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
