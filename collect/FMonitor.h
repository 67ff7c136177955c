#pragma once

// A mutex with one condition variable whose timed waits run on the monotonic
// clock: the building block of the framework's events, semaphores and locks.

#include <pthread.h>
#include <time.h>

class FMonitor {
public:
    FMonitor();
    ~FMonitor();
    FMonitor(const FMonitor&) = delete;
    FMonitor& operator=(const FMonitor&) = delete;

    // A deadline on the monotonic clock the given time from now.
    static timespec deadlineAfter(int milliseconds);

    void lock();
    void unlock();
    // Both waits need the monitor locked and hold it again on return; a
    // waiter re-checks its condition, as a wake-up may come without one.
    void wait();
    // False once the deadline has passed.
    bool waitUntil(const timespec& deadline);
    // Waits until done() holds or the time runs out (negative: without limit,
    // 0: only checks); answers done() as it stands at the end. Needs the
    // monitor locked.
    template <class Done>
    bool waitFor(int milliseconds, Done done) {
        if (done() || milliseconds == 0) return done();
        const timespec deadline = deadlineAfter(milliseconds);
        while (!done()) {
            if (milliseconds < 0) {
                wait();
            } else if (!waitUntil(deadline)) {
                return done();
            }
        }
        return true;
    }
    void wakeOne();
    void wakeAll();

private:
    pthread_mutex_t mutex {};
    pthread_cond_t condition {};
};

// Holds a monitor locked for the life of a scope.
class FMonitorHolder {
public:
    explicit FMonitorHolder(FMonitor& monitor) : monitor(monitor) { monitor.lock(); }
    ~FMonitorHolder() { monitor.unlock(); }
    FMonitorHolder(const FMonitorHolder&) = delete;
    FMonitorHolder& operator=(const FMonitorHolder&) = delete;

private:
    FMonitor& monitor;
};
