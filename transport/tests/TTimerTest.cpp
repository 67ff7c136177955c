#include "transport/TTimer.h"
#include "collect/tests/ThreadTestSupport.h"
#include "transport/TTimeSource.h"
#include "transport/TTimerClient.h"
#include "transport/tests/FakeTimeSource.h"
#include "transport/tests/TestTimes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <pthread.h>

namespace {

class CountingTimerClient : public TTimerClient {
public:
    bool tick() override {
        ++ticks;
        return true;
    }
    std::atomic<int> ticks { 0 };
};

// Timers on a clock the test moves by hand.
class TTimerOnFakeClock : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(TTimer::setTimeSource(&clock)); }
    void TearDown() override { EXPECT_TRUE(TTimer::setTimeSource(nullptr)); }

    // Moves the clock one tick at a time, each tick done before the next.
    void runTicks(int count) {
        for (int i = 0; i < count; ++i) {
            clock.advance(tick);
            ASSERT_TRUE(clock.waitForSleeper());
        }
    }

    FakeTimeSource clock;
    CountingTimerClient client;
};

TEST_F(TTimerOnFakeClock, OneSecondGivesFiftyTicks) {
    TTimer timer(&client, TTimer::defaultPeriod);
    ASSERT_TRUE(timer.start());
    ASSERT_TRUE(clock.waitForSleeper());
    runTicks(50);
    EXPECT_EQ(client.ticks.load(), 50);
    // The timer clock is the time source's time at the last tick.
    EXPECT_DOUBLE_EQ(timer.getTime(), (FakeTimeSource::start + 50 * tick) * 1e-9);
    // Time that passes without a tick due ticks nothing.
    clock.advance(tick / 2);
    ASSERT_TRUE(clock.waitForSleeper());
    EXPECT_EQ(client.ticks.load(), 50);
    EXPECT_TRUE(timer.stop());
}

TEST_F(TTimerOnFakeClock, ThePeriodIsReportedButTheTicksStayTwentyMillisecondsApart) {
    TTimer timer(&client, TTimer::defaultPeriod);
    EXPECT_EQ(timer.getTickInterval(), 0.0);
    ASSERT_TRUE(timer.start());
    ASSERT_TRUE(timer.setPeriod(0.5));
    EXPECT_TRUE(timer.isRunning());
    EXPECT_EQ(timer.getPeriod(), 0.5);
    EXPECT_EQ(timer.getTickInterval(), 20000000.0);
    ASSERT_TRUE(clock.waitForSleeper());
    runTicks(3);
    EXPECT_EQ(client.ticks.load(), 3);
    timer.stop();
}

TEST_F(TTimerOnFakeClock, StartAndStopAreIdempotent) {
    TTimer timer(&client, TTimer::defaultPeriod);
    EXPECT_TRUE(timer.stop());
    EXPECT_FALSE(timer.isRunning());
    ASSERT_TRUE(timer.start());
    timer.setPosition(3.5);
    EXPECT_TRUE(timer.start());
    EXPECT_EQ(timer.getPosition(), 3.5);
    ASSERT_TRUE(clock.waitForSleeper());
    runTicks(2);
    EXPECT_TRUE(timer.stop());
    EXPECT_TRUE(timer.stop());
    EXPECT_FALSE(timer.isRunning());
    clock.advance(10 * tick);
    EXPECT_EQ(client.ticks.load(), 2);
    // A start puts the position back to 0.
    ASSERT_TRUE(timer.start());
    EXPECT_EQ(timer.getPosition(), 0.0);
    timer.stop();
}

TEST_F(TTimerOnFakeClock, SetPeriodOnAStoppedTimerLeavesItStopped) {
    TTimer timer(&client, TTimer::defaultPeriod);
    EXPECT_TRUE(timer.setPeriod(0.01));
    EXPECT_FALSE(timer.isRunning());
    EXPECT_EQ(timer.getPeriod(), 0.01);
    EXPECT_EQ(timer.getTickInterval(), 20000000.0);
}

TEST_F(TTimerOnFakeClock, ATickWithoutClientAnswersTheRunningFlag) {
    TTimer timer;
    EXPECT_FALSE(timer.tick());
    ASSERT_TRUE(timer.start());
    EXPECT_TRUE(timer.tick());
    timer.setClient(&client);
    EXPECT_TRUE(timer.tick());
    EXPECT_EQ(client.ticks.load(), 1);
    timer.stop();
}

TEST_F(TTimerOnFakeClock, ATimerConstructedLaterTakesOverTheTicks) {
    CountingTimerClient later;
    TTimer first(&client, TTimer::defaultPeriod);
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(clock.waitForSleeper());
    runTicks(1);
    {
        TTimer second(&later, TTimer::defaultPeriod);
        runTicks(2);
        // The second is current but not started: its ticks answer false and reach no client.
        EXPECT_EQ(client.ticks.load(), 1);
        EXPECT_EQ(later.ticks.load(), 0);
        ASSERT_TRUE(second.start());
        EXPECT_FALSE(first.isRunning());
        ASSERT_TRUE(clock.waitForSleeper());
        runTicks(2);
        EXPECT_EQ(later.ticks.load(), 2);
    }
    // Destroying the current timer left none current.
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(clock.waitForSleeper());
    runTicks(1);
    EXPECT_EQ(client.ticks.load(), 2);
    first.stop();
}

TEST_F(TTimerOnFakeClock, DestroyingAnotherTimerKeepsTheCurrentOneTicking) {
    auto* older = new TTimer;
    TTimer timer(&client, TTimer::defaultPeriod);
    ASSERT_TRUE(timer.start());
    ASSERT_TRUE(clock.waitForSleeper());
    delete older;
    runTicks(3);
    EXPECT_EQ(client.ticks.load(), 3);
    timer.stop();
}

TEST_F(TTimerOnFakeClock, TheTimeSourceStaysWhileTheThreadRuns) {
    TTimer timer(&client, TTimer::defaultPeriod);
    ASSERT_TRUE(timer.start());
    EXPECT_FALSE(TTimer::setTimeSource(nullptr));
    EXPECT_EQ(TTimer::getTimeSource(), &clock);
    timer.stop();
}

// A stop requested by the client's own tick, on the timer thread.
class StoppingClient : public TTimerClient {
public:
    bool tick() override {
        ++ticks;
        return timer->stop();
    }
    TTimer* timer { nullptr };
    std::atomic<int> ticks { 0 };
};

TEST_F(TTimerOnFakeClock, ATickMayStopItsOwnTimer) {
    StoppingClient stopping;
    TTimer timer(&stopping, TTimer::defaultPeriod);
    stopping.timer = &timer;
    ASSERT_TRUE(timer.start());
    ASSERT_TRUE(clock.waitForSleeper());
    clock.advance(tick);
    ASSERT_TRUE(eventually([&] { return !timer.isRunning(); }));
    clock.advance(10 * tick);
    EXPECT_EQ(stopping.ticks.load(), 1);
    // The thread let go: a new one starts.
    ASSERT_TRUE(timer.start());
    timer.stop();
}

// A client with nothing to do between requests.
class RestingTimerClient : public CountingTimerClient {
public:
    std::int64_t quietUntil() override { return quiet.load(); }
    std::atomic<std::int64_t> quiet { TTimer::untilWoken };
};

// After a tick its client lets pass, the thread sleeps until woken or the rest
// limit, not one period; woken, it ticks where its grid of periods falls next.
TEST_F(TTimerOnFakeClock, AClientThatMayRestIsTickedWhenWokenOnTheGridOrAfterTheRestLimit) {
    RestingTimerClient resting;
    TTimer timer(&resting, TTimer::defaultPeriod);
    ASSERT_TRUE(timer.start());
    ASSERT_TRUE(clock.waitForSleeper());
    runTicks(1);
    const std::int64_t firstTick = FakeTimeSource::start + tick;
    EXPECT_EQ(clock.sleeperDeadline(), firstTick + TTimer::restLimitNanoseconds);
    runTicks(10);
    EXPECT_EQ(resting.ticks.load(), 1) << "a resting thread leaves out the ticks of its grid";

    TTimer::wakeUp();
    ASSERT_TRUE(clock.waitForSleeper());
    EXPECT_EQ(clock.sleeperDeadline(), firstTick + 11 * tick) << "woken, it sleeps to the next tick of its grid";
    EXPECT_EQ(resting.ticks.load(), 1);
    runTicks(1);
    EXPECT_EQ(resting.ticks.load(), 2);
    EXPECT_DOUBLE_EQ(timer.getTime(), (firstTick + 11 * tick) * 1e-9);

    // Unwoken, it ticks once the rest limit has passed.
    const int restTicks = static_cast<int>(TTimer::restLimitNanoseconds / tick);
    runTicks(restTicks - 1);
    EXPECT_EQ(resting.ticks.load(), 2);
    runTicks(1);
    EXPECT_EQ(resting.ticks.load(), 3);

    // A client due at a time is ticked at the first tick of the grid at or past it.
    const std::int64_t lastTick = firstTick + 61 * tick;
    resting.quiet = lastTick + 7 * tick + 5;
    TTimer::wakeUp();
    runTicks(1);
    ASSERT_EQ(resting.ticks.load(), 4);
    EXPECT_EQ(clock.sleeperDeadline(), lastTick + 8 * tick);
    runTicks(6);
    EXPECT_EQ(resting.ticks.load(), 4);
    runTicks(1);
    EXPECT_EQ(resting.ticks.load(), 5);

    // A client that needs its ticks again gets every one.
    resting.quiet = 0;
    TTimer::wakeUp();
    runTicks(5);
    EXPECT_EQ(resting.ticks.load(), 10);
    timer.stop();
}

// A clock that stands still while the thread rests moves on by whole periods for a reader.
TEST_F(TTimerOnFakeClock, TheGridTimeMovesOnWhileTheThreadRests) {
    RestingTimerClient resting;
    TTimer timer(&resting, TTimer::defaultPeriod);
    ASSERT_TRUE(timer.start());
    ASSERT_TRUE(clock.waitForSleeper());
    runTicks(1);
    runTicks(7);
    clock.advance(tick / 2);
    ASSERT_TRUE(clock.waitForSleeper());
    EXPECT_DOUBLE_EQ(timer.getTime(), (FakeTimeSource::start + tick) * 1e-9);
    EXPECT_DOUBLE_EQ(timer.getGridTime(), (FakeTimeSource::start + 8 * tick) * 1e-9);
    timer.stop();
}

// A stop reaches a thread that rests without a wake-up of its own.
TEST_F(TTimerOnFakeClock, AStopEndsARest) {
    RestingTimerClient resting;
    TTimer timer(&resting, TTimer::defaultPeriod);
    ASSERT_TRUE(timer.start());
    ASSERT_TRUE(clock.waitForSleeper());
    runTicks(1);
    ASSERT_GT(clock.sleeperDeadline(), FakeTimeSource::start + 2 * tick);
    EXPECT_TRUE(timer.stop());
    EXPECT_FALSE(timer.isRunning());
    EXPECT_EQ(clock.sleeperDeadline(), 0) << "the thread ended";
}

TEST(TTimer, AThreadThatCannotBeCreatedLeavesTheTimerStopped) {
    pthread_attr_t defaults;
    ASSERT_EQ(pthread_getattr_default_np(&defaults), 0);
    pthread_attr_t huge;
    pthread_attr_init(&huge);
    // No address space holds a stack this large: pthread_create fails.
    ASSERT_EQ(pthread_attr_setstacksize(&huge, std::size_t { 1 } << 60), 0);
    ASSERT_EQ(pthread_setattr_default_np(&huge), 0);
    CountingTimerClient client;
    TTimer timer(&client, TTimer::defaultPeriod);
    const bool started = timer.start();
    pthread_setattr_default_np(&defaults);
    pthread_attr_destroy(&huge);
    pthread_attr_destroy(&defaults);
    EXPECT_FALSE(started);
    EXPECT_FALSE(timer.isRunning());
    EXPECT_TRUE(timer.start());
    timer.stop();
}

// The program's clock ends a rest an hour long at the wake-up.
TEST(TTimer, AWakeUpEndsARestOnTheMonotonicClock) {
    TTimeSource* source = TTimeSource::monotonic();
    constexpr std::int64_t hour = 3600LL * 1000000000LL;
    std::atomic<bool> cancel { false };
    std::atomic<bool> returned { false };
    LambdaThread rester([&] {
        source->restUntil(source->now() + hour, cancel);
        returned = true;
        return 0;
    });
    rester.start("Rester");
    ASSERT_TRUE(rester.hasHandle());
    sleepMs(settleMs);
    EXPECT_FALSE(returned.load()) << "a rest without a wake-up goes on";
    cancel = true;
    source->wake();
    EXPECT_TRUE(eventually([&] { return returned.load(); }));
    rester.waitForExit(10000);
}

TEST(TTimer, TicksOnTheMonotonicClock) {
    CountingTimerClient client;
    TTimer timer(&client, TTimer::defaultPeriod);
    EXPECT_EQ(TTimer::getTimeSource(), TTimeSource::monotonic());
    ASSERT_TRUE(timer.start());
    EXPECT_TRUE(eventually([&] { return client.ticks.load() >= 3; }));
    EXPECT_GT(timer.getTime(), 0.0);
    timer.stop();
}

}  // namespace
