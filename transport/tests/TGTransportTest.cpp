// The global transport on a fake clock: queued requests carried out by the
// tick, locates, starts, the cycle, the automatic stop, callbacks, punch and
// offline mode, as the listeners hear them.

#include "transport/TGTransport.h"
#include "transport/TGTransportClock.h"
#include "transport/TPeriodicCallback.h"
#include "transport/TRecordListener.h"
#include "transport/TRefClock.h"
#include "transport/TTempoTrack.h"
#include "transport/TTimer.h"
#include "transport/tests/FakeTimeSource.h"
#include "transport/tests/PunchLog.h"
#include "transport/tests/RecordingListener.h"
#include "transport/tests/TestTimes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Records the callbacks it receives as (id, time).
class CallbackLog : public TTransportCallback {
public:
    void onTransportTime(std::int32_t id, double time) override { calls.push_back({ id, time }); }
    struct Call {
        std::int32_t id;
        double time;
    };
    std::vector<Call> calls;
};

class TGTransportTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TTimer::setTimeSource(&clock));
        transport = std::make_unique<TGTransport>();
        transport->addListener(&listener);
        ASSERT_TRUE(transport->openClock());
        ASSERT_TRUE(clock.waitForSleeper());
    }
    void TearDown() override {
        transport->closeClock();
        transport.reset();
        EXPECT_TRUE(TTimer::setTimeSource(nullptr));
    }

    // Lets the timer thread tick the given number of times.
    void ticks(int count) {
        for (int i = 0; i < count; ++i) {
            clock.advance(tick);
            ASSERT_TRUE(clock.waitForSleeper());
        }
    }
    // Ticks until the transport runs (past its start delay).
    void startAndRun() {
        transport->start();
        for (int i = 0; i < 100 && transport->getRunState() != TGTransport::running; ++i) ticks(1);
        ASSERT_EQ(transport->getRunState(), TGTransport::running);
    }
    void locateNow(double time) {
        transport->locate(seconds(time));
        ticks(1);
        ASSERT_EQ(transport->getRunState(), TGTransport::located);
    }

    FakeTimeSource clock;
    std::vector<std::string> log;
    RecordingListener listener { "l", log };
    std::unique_ptr<TGTransport> transport;
};

TEST_F(TGTransportTest, TheOneTransportIsReachedThroughTheGlobalPointer) {
    EXPECT_EQ(TGTransport::get(), transport.get());
    EXPECT_EQ(transport->getSampleRate(), 44100.0f);
    EXPECT_EQ(transport->getTimecodeKind(), 3);
    EXPECT_EQ(transport->getStartDelay(), 0.2);
    EXPECT_EQ(transport->getAutoStopTime(), -1.0);
    EXPECT_TRUE(transport->getMusicalDomain().isMusical());
}

// A command taken from the queue counts as pending until it is carried out, so that
// waitForCommands never returns halfway through a locate.
TEST_F(TGTransportTest, RequestsWaitForTheTick) {
    bool pendingWhileCarriedOut = false;
    listener.onLocate = [&] { pendingWhileCarriedOut = transport->hasPendingCommands(); };
    transport->locate(seconds(2.0));
    EXPECT_TRUE(transport->hasPendingCommands());
    EXPECT_EQ(transport->getRequestedState(), TGTransport::located);
    EXPECT_EQ(transport->getRunState(), TGTransport::stopped);
    ticks(1);
    EXPECT_TRUE(pendingWhileCarriedOut);
    EXPECT_FALSE(transport->hasPendingCommands());
    EXPECT_EQ(transport->getRunState(), TGTransport::located);
    EXPECT_EQ(transport->getPositionSeconds(), 2.0);
    EXPECT_EQ(log, (std::vector<std::string> { "l prepareLocate", "l locate 2.000000", "l locateDone" }));
}

// Without a clock nothing carries the queue out, so waiting for it would only
// sit out the whole limit.
TEST(TGTransportWithoutClockTest, WaitingForCommandsReturnsAtOnce) {
    TGTransport transport;
    transport.locate(seconds(2.0));
    ASSERT_TRUE(transport.hasPendingCommands());
    auto waiting = std::async(std::launch::async, [&] { transport.waitForCommands(); });
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(TGTransport::waitLimitMs / 2)), std::future_status::ready);
    waiting.wait();
    EXPECT_TRUE(transport.hasPendingCommands()) << "nothing carried the locate out";
}

// The project replaces the tempo track on the GUI thread while the timer thread
// carries locates out through the track: it never reads one that is gone.
TEST_F(TGTransportTest, ATempoTrackReplacedWhileLocatesAreCarriedOutIsNeverReadHalfGone) {
    std::atomic<bool> replaced { false };
    std::thread gui([&] {
        for (int round = 0; round < 200; ++round) {
            auto* track = new TTempoTrack;
            transport->setTempoTrack(track);
            track->release();
        }
        replaced = true;
    });
    for (int round = 0; !replaced; ++round) {
        transport->locate(seconds(1.0 + round % 7));
        ticks(1);
    }
    gui.join();
    locateNow(4.0);
    EXPECT_DOUBLE_EQ(transport->getMusicalPosition(), transport->getTempoTrack()->secondsToTicks(4.0));
}

TEST_F(TGTransportTest, ALocateWhileRunningStopsFirst) {
    locateNow(1.0);
    startAndRun();
    ticks(5);
    log.clear();
    transport->locate(seconds(3.0));
    ticks(1);
    EXPECT_EQ(log, (std::vector<std::string> { "l stop", "l prepareLocate", "l locate 3.000000", "l locateDone" }));
    EXPECT_EQ(transport->getRunState(), TGTransport::located);
    EXPECT_EQ(transport->getPositionSeconds(), 3.0);
}

TEST_F(TGTransportTest, TwoLocatesBeforeATickCarryOutOnlyTheLater) {
    transport->locate(seconds(1.0));
    transport->start();
    transport->locate(seconds(2.0));
    ticks(1);
    EXPECT_EQ(log, (std::vector<std::string> { "l prepareLocate", "l locate 2.000000", "l locateDone" }));
    EXPECT_EQ(transport->getRunState(), TGTransport::located) << "the start between them is dropped";
}

TEST_F(TGTransportTest, StartAfterStopLocatesFirst) {
    locateNow(1.0);
    startAndRun();
    ticks(3);
    transport->stop();
    ticks(1);
    const double stoppedAt = transport->getPositionSeconds();
    log.clear();
    transport->start();
    ticks(1);
    EXPECT_EQ(log, (std::vector<std::string> { "l prepareLocate", "l locate " + std::to_string(stoppedAt),
                                               "l locateDone", "l start" }));
    EXPECT_EQ(transport->getRunState(), TGTransport::starting);
}

TEST_F(TGTransportTest, TheStartDelayHasAFloorAndAMargin) {
    transport->start();
    EXPECT_DOUBLE_EQ(transport->getStartDelay(), 0.2);
    RecordingListener slow("slow", log, 0.5);
    transport->addListener(&slow);
    transport->start();
    EXPECT_DOUBLE_EQ(transport->getStartDelay(), 0.6);
    transport->removeListener(&slow);
}

TEST_F(TGTransportTest, PlaybackStartsAfterTheDelayAndAdvancesInSteps) {
    locateNow(5.0);
    transport->start();
    ticks(1);
    EXPECT_EQ(transport->getRunState(), TGTransport::starting);
    ticks(10);  // 0.2 s
    ASSERT_EQ(transport->getRunState(), TGTransport::running);
    const double before = transport->getPositionSeconds();
    ticks(50);  // one second
    EXPECT_NEAR(transport->getPositionSeconds() - before, 1.0, 0.011);
    const double steps = (transport->getPositionSeconds() - 5.0) / TGTransport::stepSeconds;
    EXPECT_NEAR(steps, std::round(steps), 1e-6) << "the position moves in whole steps";
}

TEST_F(TGTransportTest, TheCycleFoldsOncePerLap) {
    transport->setLocators(seconds(2.0), seconds(4.0));
    transport->setCycle(true);
    ticks(1);
    locateNow(3.5);
    ASSERT_TRUE(transport->isCycleActive());
    startAndRun();
    log.clear();
    ticks(40);  // 0.8 s: past 4.0 once
    EXPECT_EQ(log, (std::vector<std::string> { "l cycleJump" }));
    EXPECT_EQ(transport->getCycleCount(), 1);
    EXPECT_LT(transport->getPositionSeconds(), 4.0);
    EXPECT_GE(transport->getPositionSeconds(), 2.0);
    EXPECT_GT(transport->getClockPositionSeconds(), 4.0) << "the clock position is never folded";
    EXPECT_NEAR(transport->getClockPositionSeconds() - transport->getPositionSeconds(), 2.0, 1e-9);
}

TEST_F(TGTransportTest, LocatorsAndCycleKeepTheirMinimumLengths) {
    struct Case {
        double left;
        double right;
        bool cycle;
        double leftAfter;
        double rightAfter;
    };
    const Case cases[] = {
        { 1.0, 1.3, false, 0.8, 1.3 },  // less than 0.5 s apart: the left locator moves
        { 1.0, 1.0, true, 1.0, 1.25 },  // a cycle shorter than 0.25 s: the right locator moves
        { 1.0, 3.0, true, 1.0, 3.0 },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.right);
        transport->setCycle(false);
        transport->setLocators(seconds(test.left), seconds(test.right));
        transport->setCycle(test.cycle);
        EXPECT_DOUBLE_EQ(transport->getLeftLocator().getValue(), test.leftAfter);
        EXPECT_DOUBLE_EQ(transport->getRightLocator().getValue(), test.rightAfter);
        EXPECT_EQ(transport->isCycleOn(), test.cycle);
    }
}

TEST_F(TGTransportTest, AutoStopLocatesBackToWhereItStopped) {
    locateNow(9.5);
    transport->setAutoStop(10.0, true);
    startAndRun();
    log.clear();
    ticks(35);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "l stop");
    EXPECT_EQ(transport->getRunState(), TGTransport::located);
    EXPECT_EQ(transport->getRequestedState(), TGTransport::located);
    EXPECT_GT(transport->getPositionSeconds(), 10.0);
    EXPECT_LT(transport->getPositionSeconds(), 10.0 + 2 * TGTransport::stepSeconds);
    EXPECT_EQ(transport->getAutoStopTime(), -1.0);
}

TEST_F(TGTransportTest, ATimedCallbackAtTheLocatedPositionFiresOnlyOncePassed) {
    CallbackLog callbacks;
    locateNow(1.0);
    transport->addTimedCallback(&callbacks, 7, 1.0, true);
    transport->locate(seconds(1.0));
    transport->forceLocate(seconds(1.0));
    ticks(1);
    EXPECT_TRUE(callbacks.calls.empty()) << "a locate does not fire it";
    startAndRun();
    ticks(5);
    ASSERT_EQ(callbacks.calls.size(), 1u);
    EXPECT_EQ(callbacks.calls[0].id, 7);
    EXPECT_EQ(callbacks.calls[0].time, 1.0);
}

TEST_F(TGTransportTest, PeriodicCallbacksFollowTheirLists) {
    CallbackLog linear;
    CallbackLog realTime;
    CallbackLog never;
    EXPECT_EQ(transport->addScheduledCallback(&linear, 1, 0.0, 1, false), nullptr) << "a period of 0 is refused";
    EXPECT_EQ(transport->addScheduledCallback(&linear, 1, -1.0, 1, false), nullptr);
    transport->addScheduledCallback(&linear, 1, 0.1, 1, false);
    transport->addScheduledCallback(&realTime, 2, 0.1, 1, true);
    ASSERT_NE(transport->addScheduledCallback(&never, 3, 0.1, 0, true), nullptr);
    ticks(10);
    EXPECT_TRUE(linear.calls.empty()) << "song-time clients wait for playback";
    EXPECT_GE(realTime.calls.size(), 1u) << "real-time clients fire while stopped";
    locateNow(0.0);
    startAndRun();
    ticks(25);
    EXPECT_GE(linear.calls.size(), 4u);
    EXPECT_TRUE(never.calls.empty());
}

// Standing still with nothing to do, the transport lets the timer sleep until a
// request; the request is carried out at the tick the running grid would give it.
TEST_F(TGTransportTest, AStoppedTransportLetsTheTimerRestUntilARequest) {
    ticks(1);
    EXPECT_GT(clock.sleeperDeadline(), clock.now() + tick) << "the timer rests";
    ticks(30);
    transport->locate(seconds(2.0));
    ASSERT_TRUE(clock.waitForSleeper());
    EXPECT_EQ(clock.sleeperDeadline(), clock.now() + tick) << "the request woke it to its next tick";
    ticks(1);
    EXPECT_EQ(transport->getRunState(), TGTransport::located);
    EXPECT_EQ(transport->getPositionSeconds(), 2.0);
    EXPECT_FALSE(transport->hasPendingCommands());
    EXPECT_GT(clock.sleeperDeadline(), clock.now() + tick) << "done, it rests again";
}

TEST_F(TGTransportTest, EveryKindOfRequestWakesARestingTimer) {
    struct Case {
        const char* name;
        std::function<void()> request;
    };
    CallbackLog callbacks;
    TPeriodicCallback* client = nullptr;
    const Case cases[] = {
        { "locate", [&] { transport->locate(seconds(1.0)); } },
        { "start", [&] { transport->start(); } },
        { "stop", [&] { transport->stop(); } },
        { "synchronised start", [&] { transport->startAt(transport->getClockNow() + 1.0, seconds(0.5)); } },
        { "punch in", [&] { transport->queuePunchIn(); } },
        { "automatic stop", [&] { transport->setAutoStop(3.0, true); } },
        { "play mode", [&] { transport->setPlayMode(0); } },
        { "real-time client", [&] { client = transport->addScheduledCallback(&callbacks, 4, 0.1, 1, true); } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        transport->stop();
        ASSERT_TRUE(clock.waitForSleeper());
        for (int i = 0; i < 40 && clock.sleeperDeadline() <= clock.now() + tick; ++i) ticks(1);
        ASSERT_GT(clock.sleeperDeadline(), clock.now() + tick) << "the timer rests";
        test.request();
        ASSERT_TRUE(clock.waitForSleeper());
        EXPECT_EQ(clock.sleeperDeadline(), clock.now() + tick);
        ticks(1);
        transport->stop();
        ticks(1);
        transport->setAutoStop(-1.0, false);
    }
    transport->removeScheduledCallback(client);
}

// The clock keeps its pace for those who read it while the timer rests, and a
// start after a long rest plays from where it was located, not from the time lost.
TEST_F(TGTransportTest, AStartAfterALongRestReckonsFromTheClockOfTheTickBefore) {
    locateNow(5.0);
    const double located = transport->getClockNow();
    ticks(120);
    EXPECT_NEAR(transport->getClockNow() - located, 120 * 0.02, 1e-9);
    transport->start();
    ticks(1);
    EXPECT_EQ(transport->getRunState(), TGTransport::starting);
    ticks(10);
    ASSERT_EQ(transport->getRunState(), TGTransport::running);
    EXPECT_NEAR(transport->getPositionSeconds(), 5.0, 0.05);
    ticks(50);
    EXPECT_NEAR(transport->getPositionSeconds(), 6.0, 0.05);
    EXPECT_EQ(clock.sleeperDeadline(), clock.now() + tick) << "playing, the timer keeps every tick";
}

// A real-time client is fired while stopped, so the timer rests only until it
// is due, and it fires at the ticks it would have without a rest; a client that
// rests while stopped keeps the timer from none of its rest.
TEST_F(TGTransportTest, RealTimeClientsAreServedOnTimeWhileTheTimerRests) {
    CallbackLog resting;
    CallbackLog served;
    TPeriodicCallback* quiet = transport->addScheduledCallback(&resting, 5, 0.1, 1, true, true);
    ticks(2);
    EXPECT_TRUE(transport->mayRest());
    EXPECT_EQ(transport->quietUntil(), TTimer::untilWoken);
    EXPECT_GT(clock.sleeperDeadline(), clock.now() + tick);
    TPeriodicCallback* callback = transport->addScheduledCallback(&served, 6, 0.1, 1, true);
    ASSERT_TRUE(clock.waitForSleeper());
    ticks(51);
    EXPECT_FALSE(transport->mayRest());
    ASSERT_GE(served.calls.size(), 10u) << "fired every period while stopped";
    // Each call comes at the first tick of the grid at or past its due time.
    for (std::size_t index = 1; index < served.calls.size(); ++index) {
        const double due = served.calls[index - 1].time + 0.1;
        EXPECT_GE(served.calls[index].time, due) << index;
        EXPECT_LT(served.calls[index].time - 0.02, due) << index;
    }
    const auto lastCall = static_cast<std::int64_t>(std::llround(served.calls.back().time * 1e9));
    EXPECT_EQ(clock.sleeperDeadline(), lastCall + 5 * tick) << "the timer sleeps until the client is due";
    transport->removeScheduledCallback(callback);
    ticks(5);
    EXPECT_TRUE(transport->mayRest());
    EXPECT_GT(clock.sleeperDeadline(), clock.now() + tick);
    transport->removeScheduledCallback(quiet);
}

// A recording started from a standing transport starts at the same reference time and
// from the same song time whether the timer rested before the request or kept every
// tick: the request is carried out at the next tick of the grid and reckons from the
// tick of the grid before it, after a short rest, a rest past the limit, and wherever
// between two ticks the request comes.
TEST_F(TGTransportTest, ARecordingStartedAfterARestStartsWhereATickingTimerStartsIt) {
    struct Case {
        const char* name;
        bool keepAwake;
        int standingTicks;
        std::int64_t intoStep;
    };
    const Case cases[] = {
        { "ticking, at a tick", true, 3, 0 },
        { "ticking, mid-step", true, 3, tick / 2 },
        { "ticking, late in the step", true, 7, tick - 1000 },
        { "rested briefly, at a tick", false, 3, 0 },
        { "rested briefly, mid-step", false, 3, tick / 2 },
        { "rested past the limit, late in the step", false, 70, tick - 1000 },
    };
    PunchLog punches;
    transport->addRecordListener(&punches);
    CallbackLog awake;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TPeriodicCallback* keeper =
            test.keepAwake ? transport->addScheduledCallback(&awake, 7, TTimer::defaultPeriod, 1, true) : nullptr;
        locateNow(1.5);
        ticks(test.standingTicks);
        ASSERT_EQ(transport->mayRest(), !test.keepAwake);
        const std::int64_t gridTick = clock.now();
        clock.advance(test.intoStep);
        punches.events.clear();
        transport->start();
        transport->queuePunchIn();
        ASSERT_TRUE(clock.waitForSleeper());
        ASSERT_EQ(clock.sleeperDeadline(), gridTick + tick) << "carried out at the next tick of the grid";
        clock.advance(tick - test.intoStep);
        ASSERT_TRUE(clock.waitForSleeper());
        EXPECT_EQ(transport->getRunState(), TGTransport::starting);
        EXPECT_DOUBLE_EQ(transport->getRefClock()->getReferenceStart(),
                         static_cast<double>(gridTick) * 1e-9 + transport->getStartDelay());
        EXPECT_DOUBLE_EQ(transport->getRefClock()->getSongStart(), 1.5);
        EXPECT_EQ(punches.events, (std::vector<std::string> { "in 1.500000" }));
        transport->stop();
        ticks(1);
        transport->removeScheduledCallback(keeper);
    }
    transport->removeRecordListener(&punches);
}

TEST_F(TGTransportTest, PunchPointsReachTheRecordListeners) {
    PunchLog punches;
    transport->addRecordListener(&punches);
    transport->setPunchInTime(seconds(1.1));
    transport->setPunchOutTime(seconds(1.3));
    transport->setPunchIn(true);
    transport->setPunchOut(true);
    locateNow(1.0);
    startAndRun();
    ticks(25);
    EXPECT_EQ(punches.events, (std::vector<std::string> { "in 1.100000", "out 1.300000" }));
    EXPECT_FALSE(transport->isRecording());
    transport->removeRecordListener(&punches);
}

TEST_F(TGTransportTest, OfflineRequestsActBeforeTheyReturn) {
    transport->setPlayMode(TGTransport::offlinePlayMode);
    log.clear();
    transport->locate(seconds(4.0));
    EXPECT_EQ(transport->getRunState(), TGTransport::located);
    EXPECT_EQ(transport->getPositionSeconds(), 4.0);
    transport->start();
    EXPECT_EQ(transport->getRunState(), TGTransport::starting);
    ticks(20);
    EXPECT_EQ(transport->getPositionSeconds(), 4.0) << "the tick leaves an offline transport alone";
    transport->advanceTo(seconds(5.0));
    EXPECT_GT(transport->getPositionSeconds(), 5.0 - 1e-9);
    EXPECT_LT(transport->getPositionSeconds(), 5.0 + TGTransport::stepSeconds + 1e-9) << "at most one step past";
    transport->stop();
    EXPECT_EQ(transport->getRunState(), TGTransport::stopped);
    EXPECT_EQ(log.back(), "l stop");
}

TEST_F(TGTransportTest, TheDisplayOriginIsAValueOfItsOwn) {
    transport->setStartTime(seconds(10.0));
    transport->setDisplayOffset(seconds(2.0));
    const TTime first = transport->getDisplayOrigin();
    transport->setDisplayOffset(seconds(3.0));
    const TTime second = transport->getDisplayOrigin();
    EXPECT_EQ(first.getValue(), 8.0);
    EXPECT_EQ(second.getValue(), 7.0);
}

TEST_F(TGTransportTest, TimecodeKindsSetTheFrameRate) {
    struct Case {
        std::int32_t kind;
        float rate;
        std::int32_t kindAfter;
    };
    const Case cases[] = { { 2, 24.0f, 2 }, { 4, 29.97f, 4 }, { 6, 29.97f, 6 }, { 7, 30.0f, 7 }, { 12, 30.0f, 5 } };
    for (const Case& test : cases) {
        transport->setTimecodeKind(test.kind);
        EXPECT_EQ(transport->getFrameRate(), test.rate);
        EXPECT_EQ(transport->getTimecodeKind(), test.kindAfter);
    }
    transport->setFrameRate(25.0f);
    EXPECT_EQ(transport->getTimecodeKind(), 3);
}

TEST(TClockTest, ChainsKeepPriorityOrderAndATimerOfItsOwn) {
    TClock head(0.01, false);
    TClock low(0.01, false);
    TClock high(0.01, false);
    TClock same(0.01, false);
    head.setPriority(10);
    low.setPriority(1);
    high.setPriority(5);
    same.setPriority(5);
    head.insertByPriority(&low);
    head.insertByPriority(&high);
    head.insertByPriority(&same);
    std::vector<TClock*> order;
    for (TClock* clock = &head; clock; clock = clock->getNext()) order.push_back(clock);
    EXPECT_EQ(order, (std::vector<TClock*> { &head, &high, &same, &low }));
    EXPECT_EQ(low.getPrevious(), &same);

    TGTransportClock idle;
    EXPECT_TRUE(idle.tick()) << "a clock without a transport ticks without effect";
    EXPECT_EQ(idle.getTimerTime(), 0.0);
}

}  // namespace
