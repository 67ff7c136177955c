#include "collect/FClock.h"
#include "collect/FThreadStopwatch.h"

#include <gtest/gtest.h>

#include <ctime>

TEST(FClock, MicrosecondsAreTheMonotonicClockAndNeverGoBack) {
    std::int64_t first = 0;
    std::int64_t second = 0;
    ASSERT_TRUE(readMicroseconds(&first));
    ASSERT_TRUE(readMicroseconds(&second));
    EXPECT_GE(second, first);
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::int64_t reference = static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
    EXPECT_GE(reference, second);
    EXPECT_LT(reference - second, 10000000) << "the same clock, read moments apart";
    const std::int64_t nanoseconds = readMonotonicNanoseconds();
    EXPECT_GE(nanoseconds / 1000, second);
}

TEST(FThreadStopwatch, MeasuresThisThreadsTimes) {
    FThreadStopwatch stopwatch("busy loop");
    EXPECT_EQ(stopwatch.getName(), "busy loop");
    volatile std::uint64_t sink = 0;
    while (stopwatch.cpuTime() < 20000) {
        for (int step = 0; step < 100000; ++step) sink = sink + static_cast<std::uint64_t>(step);
    }
    const std::int64_t user = stopwatch.userTime();
    const std::int64_t cpu = stopwatch.cpuTime();
    EXPECT_GT(user, 0);
    EXPECT_LE(user, cpu);
    // Processor times are sampled at the scheduler's tick: allow one tick.
    EXPECT_GE(stopwatch.elapsed() + 10000, cpu) << "a thread cannot run longer than the time that passed";
    stopwatch.restart();
    EXPECT_LT(stopwatch.cpuTime(), 20000);
}
