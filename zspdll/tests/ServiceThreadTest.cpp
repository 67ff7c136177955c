#include "zspdll/ServiceThread.h"
#include "testsupport/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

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

}  // namespace zsp::test
