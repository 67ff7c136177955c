#include "zspdll/CommandQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace zsp::test {

namespace {

EngineCommand numbered(int producer, std::intptr_t number) {
    EngineCommand command;
    command.strip = static_cast<std::int16_t>(producer);
    command.value = number;
    return command;
}

}  // namespace

TEST(CommandQueue, RefusesWhenFullAndTakesAgainOnceDrainedRoundTheRing) {
    CommandQueue queue(5);
    ASSERT_EQ(queue.capacity(), 8);
    EXPECT_TRUE(queue.empty());
    EngineCommand taken;
    EXPECT_FALSE(queue.pop(taken));
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 8; ++i) ASSERT_TRUE(queue.push(numbered(0, round * 8 + i)));
        EXPECT_FALSE(queue.push(numbered(0, -1)));
        for (int i = 0; i < 8; ++i) {
            ASSERT_TRUE(queue.pop(taken));
            EXPECT_EQ(taken.value, round * 8 + i);
        }
        EXPECT_TRUE(queue.empty());
    }
}

// Producers on several threads and a consumer on another, all at once: nothing is lost
// or doubled, and each producer's commands arrive in the order it pushed them.
TEST(CommandQueue, ManyProducersOneConsumerKeepEveryCommandInEachProducersOrder) {
    constexpr int producers = 4;
    constexpr int perProducer = 50000;
    CommandQueue queue(256);
    std::atomic<bool> go { false };
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        threads.emplace_back([&queue, &go, p] {
            while (!go.load()) { }
            for (int n = 0; n < perProducer;)
                if (queue.push(numbered(p, n))) ++n;
        });
    }
    std::vector<std::intptr_t> next(producers, 0);
    int received = 0;
    bool ordered = true;
    go = true;
    while (received < producers * perProducer) {
        EngineCommand command;
        if (!queue.pop(command)) continue;
        ordered &= command.value == next[command.strip];
        next[command.strip] = command.value + 1;
        ++received;
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_TRUE(ordered);
    for (int p = 0; p < producers; ++p) EXPECT_EQ(next[p], perProducer) << "producer " << p;
    EXPECT_TRUE(queue.empty());
}

}  // namespace zsp::test
