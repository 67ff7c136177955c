#include "transport/TTimeSource.h"

#include "collect/FClock.h"

#include <cerrno>
#include <ctime>

namespace {

// Sleeps on CLOCK_MONOTONIC, the clock readMonotonicNanoseconds reads. A
// sleep lasts one tick at most, so a cancel is seen without a wake-up.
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
};

}  // namespace

TTimeSource* TTimeSource::monotonic() {
    static MonotonicTimeSource source;
    return &source;
}
