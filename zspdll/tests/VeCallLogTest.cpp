#include "zspdll/VeCallLog.h"
#include "testsupport/engine/EngineSession.h"
#include "zspdll/ZspEffect.h"

#include <atomic>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>

#include <thread>

using testsupport::EngineSession;

namespace zsp::test {

TEST(VeCallLog, RecordsEveryCallWithItsArgumentsInOrder) {
    EngineSession session;
    ZspEffect effect {};
    VeCallLog log;
    VE_setParam(3, VE_ParamGains, 9000, 4000, 0);
    VE_setInsert(2, 1, &effect);
    VE_set_recfile("/tmp/take.wav", 44, 1);
    VE_startAt(1.5e9);
    VE_getBlockSize();

    const std::vector<VeCallLog::Call> calls = log.calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].name, "VE_setParam");
    EXPECT_EQ(calls[0].arguments,
              (std::vector<VeCallLog::Argument> { std::int64_t { 3 }, std::int64_t { VE_ParamGains },
                                                  std::int64_t { 9000 }, std::int64_t { 4000 }, std::int64_t { 0 } }));
    EXPECT_EQ(calls[1].name, "VE_setInsert");
    EXPECT_EQ(calls[1].integer(2), reinterpret_cast<std::intptr_t>(&effect)) << "an address is an integer";
    EXPECT_EQ(calls[2].text(0), "/tmp/take.wav") << "a text argument is kept as text";
    EXPECT_EQ(calls[2].integer(1), 44);
    EXPECT_DOUBLE_EQ(calls[3].real(0), 1.5e9);
    EXPECT_EQ(calls[4].name, "VE_getBlockSize");
    EXPECT_TRUE(calls[4].arguments.empty());

    EXPECT_EQ(log.callsTo("VE_setInsert").size(), 1u);
    log.clear();
    EXPECT_TRUE(log.calls().empty());
}

TEST(VeCallLog, CallsAfterTheLogIsGoneAreNotRecordedAnywhere) {
    EngineSession session;
    auto first = std::make_unique<VeCallLog>();
    VE_getNumChannels();
    first.reset();
    VE_getNumChannels();
    VeCallLog second;
    EXPECT_TRUE(second.calls().empty());
    VE_getNumChannels();
    EXPECT_EQ(second.calls().size(), 1u);
}

// A thread that keeps calling while the log is taken away must never write into a log
// that is gone (the address sanitizer watches).
TEST(VeCallLog, RemovingTheLogWaitsForThreadsStillRecording) {
    EngineSession session;
    std::atomic<bool> stop { false };
    std::atomic<int> made { 0 };
    std::thread caller([&] {
        while (!stop.load()) {
            VE_getBlockSize();
            ++made;
        }
    });
    for (int round = 0; round < 200; ++round) {
        VeCallLog log;
        const int before = made.load();
        while (made.load() < before + 2) std::this_thread::yield();
    }
    stop = true;
    caller.join();
}

}  // namespace zsp::test
