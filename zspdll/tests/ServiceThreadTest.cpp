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
// has more comes back after the short period on its own. The rest here is an hour: a
// second pass within the test's limit comes only from the wake.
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
            1ms, 1h);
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
        1ms, 1h);
    ASSERT_TRUE(testsupport::waitUntil([&] { return inside->load(); }, 10s, 1ms));
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(thread.stop(200ms));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s);
    EXPECT_FALSE(thread.running());
    release->store(true);
    // A thread whose passes end is joined as before.
    std::atomic<int> passes { 0 };
    thread.start([&] { return ++passes, false; }, 1ms, 1h);
    ASSERT_TRUE(testsupport::waitUntil([&] { return passes.load() >= 1; }, 10s, 1ms));
    EXPECT_TRUE(thread.stop(10s));
}

}  // namespace zsp::test
