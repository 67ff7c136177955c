#include "transport/TTimeSource.h"

#include "collect/FClock.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>

namespace {

// Sleeps on CLOCK_MONOTONIC, the clock readMonotonicNanoseconds reads (and
// the steady clock's). A sleep lasts one tick at most, so a cancel is seen
// without a wake-up; a rest waits on a condition that wake() signals.
class MonotonicTimeSource : public TTimeSource {
public:
    std::int64_t now() override { return readMonotonicNanoseconds(); }

    void sleepUntil(std::int64_t deadline, const std::atomic<bool>& cancel) override {
        constexpr std::int64_t nanosecondsPerSecond = 1000000000;
        const timespec until { static_cast<time_t>(deadline / nanosecondsPerSecond),
                               static_cast<long>(deadline % nanosecondsPerSecond) };
        while (!cancel.load(std::memory_order_acquire) &&
               clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) { }
    }

    void restUntil(std::int64_t deadline, const std::atomic<bool>& cancel) override {
        const std::chrono::steady_clock::time_point until { std::chrono::nanoseconds(deadline) };
        std::unique_lock<std::mutex> holder(restLock);
        restEnded.wait_until(holder, until, [&] { return cancel.load(); });
    }

    void wake() override {
        { std::lock_guard<std::mutex> holder(restLock); }
        restEnded.notify_all();
    }

private:
    std::mutex restLock;
    std::condition_variable restEnded;
};

}  // namespace

// Never destroyed: a timer thread left running at exit may still rest on it.
TTimeSource* TTimeSource::monotonic() {
    static auto* source = new MonotonicTimeSource;
    return source;
}
