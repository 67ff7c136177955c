#include "zspdll/ServiceThread.h"
#include "testsupport/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace zsp::test {

// A pass with nothing left to look after lets the thread rest until it is woken; one that
// has more comes back after the short period on its own. A resting thread has no period:
// a second pass within the test's limit comes only from the wake.
TEST(ServiceThread, ASettledPassRestsUntilWokenAndABusyOneComesBackByItself) {
    struct Case {
        const char* what;
        bool more;
        bool wake;
    };
    for (const Case& c : { Case { "settled, woken", false, true }, Case { "busy, left alone", true, false } }) {
        std::atomic<int> passes { 0 };
        ServiceThread thread;
        thread.start(
            [&] {
                ++passes;
                return c.more;
            },
            1ms);
        ASSERT_TRUE(testsupport::waitUntil([&] { return passes.load() >= 1; }, 10s, 1ms)) << c.what;
        if (c.wake) thread.wake();
        EXPECT_TRUE(
            testsupport::waitUntil([&] { return passes.load() >= 3 || (c.wake && passes.load() >= 2); }, 10s, 1ms))
            << c.what;
        thread.stop();
    }
}

// A pass that never ends must not hold the caller of stop (the program's quit) for ever:
// stop gives the thread up after its bound and says so.
TEST(ServiceThread, StopEndsWithinItsBoundWhenAPassNeverReturns) {
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto inside = std::make_shared<std::atomic<bool>>(false);
    ServiceThread thread;
    thread.start(
        [release, inside] {
            inside->store(true);
            while (!release->load()) std::this_thread::sleep_for(1ms);
            return false;
        },
        1ms);
    ASSERT_TRUE(testsupport::waitUntil([&] { return inside->load(); }, 10s, 1ms));
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(thread.stop(200ms));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s);
    EXPECT_FALSE(thread.running());
    release->store(true);
    // A thread whose passes end is joined as before.
    std::atomic<int> passes { 0 };
    thread.start([&] { return ++passes, false; }, 1ms);
    ASSERT_TRUE(testsupport::waitUntil([&] { return passes.load() >= 1; }, 10s, 1ms));
    EXPECT_TRUE(thread.stop(10s));
}

// The disk meter reads the threads' load now and then: a thread gone to rest after a long
// pass must not read as that busy for as long as it rests, yet a reading soon after the
// pass still sees it. Waking the thread ends its rest.
TEST(ServiceThread, ARestingThreadsLoadFadesToNoneAndAWakeEndsTheRest) {
    std::atomic<int> passes { 0 };
    ServiceThread thread;
    thread.start(
        [&] {
            // Several times the period: the pass reads as busy.
            if (passes.load() == 0) std::this_thread::sleep_for(30ms);
            ++passes;
            return false;
        },
        5ms);
    ASSERT_TRUE(testsupport::waitUntil([&] { return thread.resting(); }, 10s, 1ms));
    const auto rested = std::chrono::steady_clock::now();
    const double busy = thread.load();
    if (std::chrono::steady_clock::now() - rested < ServiceThread::restingLoadHold) EXPECT_GT(busy, 0.5);
    EXPECT_TRUE(testsupport::waitUntil([&] { return thread.load() == 0.0; }, 10s, 1ms));
    EXPECT_EQ(passes.load(), 1);
    thread.wake();
    EXPECT_TRUE(testsupport::waitUntil([&] { return passes.load() == 2 && thread.resting(); }, 10s, 1ms));
    thread.stop();
}

}  // namespace zsp::test
