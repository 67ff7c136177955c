#include "zspinterfaces/InstrumentEventQueue.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <limits>
#include <thread>
#include <vector>

namespace {

constexpr std::int32_t queueNoEnd = std::numeric_limits<std::int32_t>::max();

struct InstrumentQueuedEvent {
    std::uint32_t message;
    std::int32_t time;
    std::uint8_t key;
};

std::vector<std::uint32_t> popAllInstrumentEvents(InstrumentEventQueue& queue, std::int32_t end, std::uint8_t key) {
    std::vector<std::uint32_t> messages;
    std::uint32_t message = 0;
    std::int32_t time = 0;
    while (queue.popBefore(end, message, time, key)) messages.push_back(message);
    return messages;
}

}  // namespace

TEST(InstrumentEventQueue, TakesEventsInTimeOrderKeepingTheOrderOfEqualTimes) {
    struct Case {
        const char* what;
        std::vector<InstrumentQueuedEvent> queued;
        std::int32_t end;
        std::uint8_t key;
        std::vector<std::uint32_t> taken;
    };
    const std::vector<Case> cases {
        { "later events first", { { 1, 30, 1 }, { 2, 10, 1 }, { 3, 20, 1 } }, queueNoEnd, 0, { 2, 3, 1 } },
        { "equal times in arrival order",
          { { 1, 5, 1 }, { 2, 1, 1 }, { 3, 5, 1 }, { 4, 5, 1 } },
          queueNoEnd,
          0,
          { 2, 1, 3, 4 } },
        { "only before the end", { { 1, 99, 1 }, { 2, 100, 1 }, { 3, 98, 1 } }, 100, 0, { 3, 1 } },
        { "only the asked key", { { 1, 1, 0 }, { 2, 2, 1 }, { 3, 3, 2 }, { 4, 4, 1 } }, queueNoEnd, 1, { 2, 4 } },
        { "any key for key 0", { { 1, 1, 0 }, { 2, 2, 1 }, { 3, 3, 2 } }, queueNoEnd, 0, { 1, 2, 3 } },
    };
    for (const Case& c : cases) {
        InstrumentEventQueue queue;
        for (const InstrumentQueuedEvent& event : c.queued)
            ASSERT_TRUE(queue.insert(event.message, event.time, event.key));
        EXPECT_EQ(popAllInstrumentEvents(queue, c.end, c.key), c.taken) << c.what;
    }
}

TEST(InstrumentEventQueue, DropsAndCountsOnlyWhatAFullQueueCannotHold) {
    InstrumentEventQueue queue;
    for (std::uint32_t i = 0; i < InstrumentEventQueue::capacity; ++i) ASSERT_TRUE(queue.insert(i, 0, 1)) << i;
    EXPECT_FALSE(queue.insert(InstrumentEventQueue::capacity, 0, 1)) << "the 1025th message";
    EXPECT_EQ(queue.droppedCount(), 1u);
    const std::vector<std::uint32_t> taken = popAllInstrumentEvents(queue, queueNoEnd, 0);
    ASSERT_EQ(taken.size(), std::size_t { InstrumentEventQueue::capacity });
    EXPECT_EQ(taken.back(), InstrumentEventQueue::capacity - 1u);
    // Emptied, the queue holds a full load again.
    for (std::uint32_t i = 0; i < InstrumentEventQueue::capacity; ++i) EXPECT_TRUE(queue.insert(i, 0, 1)) << i;
    EXPECT_EQ(queue.droppedCount(), 1u);
}

TEST(InstrumentEventQueue, EventsLeftForLaterBlocksDoNotBlockTheArrivalOfNewOnes) {
    InstrumentEventQueue queue;
    // A full load due later sits in the ordered list; a second load waits behind it.
    for (std::uint32_t i = 0; i < InstrumentEventQueue::capacity; ++i) ASSERT_TRUE(queue.insert(i, 1000, 1));
    EXPECT_TRUE(popAllInstrumentEvents(queue, 1000, 0).empty());
    for (std::uint32_t i = 0; i < InstrumentEventQueue::capacity; ++i)
        ASSERT_TRUE(queue.insert(10000 + i, 2000, 1)) << i;
    EXPECT_EQ(queue.waitingCount(), 2 * InstrumentEventQueue::capacity);
    const std::vector<std::uint32_t> taken = popAllInstrumentEvents(queue, queueNoEnd, 0);
    ASSERT_EQ(taken.size(), 2u * InstrumentEventQueue::capacity);
    for (std::uint32_t i = 0; i < InstrumentEventQueue::capacity; ++i) {
        EXPECT_EQ(taken[i], i);
        EXPECT_EQ(taken[InstrumentEventQueue::capacity + i], 10000 + i);
    }
    EXPECT_EQ(queue.droppedCount(), 0u);
}

TEST(InstrumentEventQueue, ResetEmptiesTheQueue) {
    InstrumentEventQueue queue;
    queue.insert(1, 0, 1);
    queue.insert(2, 5, 1);
    std::uint32_t message = 0;
    std::int32_t time = 0;
    ASSERT_TRUE(queue.popBefore(1, message, time, 0));
    queue.insert(3, 0, 1);
    queue.reset();
    EXPECT_EQ(queue.waitingCount(), 0);
    EXPECT_TRUE(popAllInstrumentEvents(queue, queueNoEnd, 0).empty());
}

// Three producers (MIDI input, playback, the transport) and the engine thread at once.
TEST(InstrumentEventQueueThreads, ThreeProducersAndTheEngineLoseNothing) {
    constexpr int producers = 3;
    struct Case {
        const char* what;
        int perProducer;
        // Producers of a queue that may fill try again when it refuses.
        bool retry;
    };
    const std::vector<Case> cases {
        { "fewer than the queue holds", 300, false },
        { "many times what it holds", 20000, true },
    };
    for (const Case& c : cases) {
        InstrumentEventQueue queue;
        std::atomic<int> refused { 0 };
        std::atomic<int> finished { 0 };
        std::vector<std::thread> threads;
        for (int p = 0; p < producers; ++p) {
            threads.emplace_back([&, p] {
                for (int i = 0; i < c.perProducer; ++i) {
                    const auto message = static_cast<std::uint32_t>(p) << 24 | static_cast<std::uint32_t>(i);
                    while (!queue.insert(message, 0, 1)) {
                        refused.fetch_add(1);
                        if (!c.retry) break;
                        std::this_thread::yield();
                    }
                }
                finished.fetch_add(1);
            });
        }
        const int expected = producers * c.perProducer;
        std::array<int, producers> next {};
        int received = 0;
        bool inOrder = true;
        std::uint32_t message = 0;
        std::int32_t time = 0;
        while (received < expected) {
            if (!queue.popBefore(1, message, time, 1)) {
                if (finished.load() != producers) {
                    std::this_thread::yield();
                    continue;
                }
                // Everything the finished producers queued is visible by now.
                if (!queue.popBefore(1, message, time, 1)) break;
            }
            const auto producer = message >> 24;
            const auto index = static_cast<int>(message & 0xFFFFFF);
            if (producer >= producers || index != next[producer]) inOrder = false;
            if (producer < producers) next[producer] = index + 1;
            ++received;
        }
        for (std::thread& thread : threads) thread.join();
        EXPECT_TRUE(inOrder) << c.what << ": each producer's messages arrive once, in its order";
        EXPECT_EQ(next, (std::array<int, producers> { c.perProducer, c.perProducer, c.perProducer })) << c.what;
        EXPECT_EQ(queue.droppedCount(), static_cast<std::uint64_t>(refused.load())) << c.what;
        if (!c.retry) {
            EXPECT_EQ(refused.load(), 0) << c.what;
        }
        EXPECT_EQ(queue.waitingCount(), 0) << c.what;
    }
}
