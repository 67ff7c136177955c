#include "transport/TTransport.h"
#include "collect/FSharedHolder.h"
#include "transport/TRefClock.h"
#include "transport/TTime.h"
#include "transport/tests/RecordingListener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

TEST(TTransport, StartDelayIsTheLargestOfTheListeners) {
    TTransport transport;
    std::vector<std::string> log;
    EXPECT_EQ(transport.getStartDelay(), 0.0);
    RecordingListener a("a", log, 0.05), b("b", log, 0.3), c("c", log, -1.0);
    transport.addListener(&a);
    transport.addListener(&b);
    transport.addListener(&c);
    EXPECT_EQ(transport.getStartDelay(), 0.3);
}

TEST(TTransport, EventsReachTheListenersInRegistrationOrder) {
    TTransport transport;
    std::vector<std::string> log;
    RecordingListener a("a", log), b("b", log);
    transport.addListener(&a);
    transport.addListener(&b);
    const TTime target(TTimeDomain::seconds, 0.0, 2.5);
    transport.prepareLocate(target);
    transport.locate(target);
    transport.locateDone();
    transport.start();
    transport.cycleJump();
    transport.setPlayMode(1);
    EXPECT_EQ(log,
              (std::vector<std::string> { "a prepareLocate", "b prepareLocate", "a locate 2.500000",
                                          "b locate 2.500000", "a locateDone", "b locateDone", "a start", "b start",
                                          "a cycleJump", "b cycleJump", "a playMode 1", "b playMode 1" }));
    EXPECT_EQ(transport.playMode, 1);
    EXPECT_EQ(b.playMode, 1);
}

TEST(TTransport, ListenersWithoutOverridesAnswerTheDefaults) {
    class Minimal : public TTransportListener {
    public:
        bool start() override { return true; }
        bool stop() override { return true; }
        bool locate(const TTime&) override { return true; }
    } minimal;
    EXPECT_TRUE(minimal.prepareLocate(TTime()));
    EXPECT_TRUE(minimal.locateDone());
    EXPECT_TRUE(minimal.cycleJump());
    EXPECT_EQ(minimal.getStartDelay(), 0.0);
    EXPECT_TRUE(minimal.setPlayMode(3));
    EXPECT_EQ(minimal.playMode, 3);
    EXPECT_EQ(TTransport().getPosition().getValue(), 0.0);
}

TEST(TTransport, RegistrationsCountAndRemoveOneAtATime) {
    TTransport transport;
    std::vector<std::string> log;
    RecordingListener a("a", log), b("b", log);
    transport.addListener(&a);
    transport.addListener(&b);
    transport.addListener(&a);
    transport.stop();
    EXPECT_EQ(log, (std::vector<std::string> { "a stop", "b stop", "a stop" }));
    EXPECT_TRUE(transport.removeListener(&a));
    EXPECT_TRUE(transport.removeListener(&a));
    EXPECT_TRUE(transport.removeListener(&a));
    EXPECT_EQ(transport.getListenerCount(), 1);
}

TEST(TTransport, ListenersMayRemoveThemselvesOrOthersDuringABroadcast) {
    TTransport transport;
    std::vector<std::string> log;
    RecordingListener a("a", log), b("b", log), c("c", log), d("d", log);
    for (TTransportListener* listener : { &a, &b, &c, &d }) transport.addListener(listener);
    a.onStop = [&] { transport.removeListener(&a); };
    b.onStop = [&] { transport.removeListener(&c); };
    transport.stop();
    EXPECT_EQ(log, (std::vector<std::string> { "a stop", "b stop", "d stop" }));
    EXPECT_EQ(transport.getListenerCount(), 2);
    log.clear();
    transport.start();
    EXPECT_EQ(log, (std::vector<std::string> { "b start", "d start" }));
}

TEST(TRefClock, MapsSongTimeToReferenceTimeAndBack) {
    TRefClock fresh;
    EXPECT_EQ(fresh.songToReference(7.25), 7.25);
    EXPECT_EQ(fresh.referenceToSong(-3.0), -3.0);

    struct Case {
        double speed;
        double song;
        double reference;
    };
    const Case cases[] = { { 1.0, 12.5, 102.5 }, { 2.0, 12.5, 105.0 }, { 0.5, 14.0, 102.0 }, { 1.0, 10.0, 100.0 } };
    for (const Case& c : cases) {
        TRefClock clock(100.0, 10.0);
        EXPECT_TRUE(clock.setSpeed(c.speed));
        EXPECT_EQ(clock.songToReference(c.song), c.reference);
        EXPECT_EQ(clock.referenceToSong(c.reference), c.song);
    }
}

TEST(TRefClock, RefusesASpeedItCannotMapBack) {
    TRefClock clock(100.0, 10.0);
    clock.setSpeed(2.0);
    for (double speed : { 0.0, double { NAN }, double { INFINITY } }) EXPECT_FALSE(clock.setSpeed(speed));
    EXPECT_EQ(clock.getSpeed(), 2.0);
    FSharedHolder<TRefClock> copy(static_cast<TRefClock*>(clock.clone()));
    EXPECT_EQ(copy->getRefCount(), 1);
    EXPECT_EQ(copy->songToReference(12.5), 105.0);
}

}  // namespace
