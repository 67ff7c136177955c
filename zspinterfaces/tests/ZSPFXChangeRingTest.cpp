// The ring that carries plug-in parameter changes from the engine's threads to the GUI
// thread: several writers, one reader, nothing lost while there is room.

#include "zspinterfaces/values/ZSPFXChangeRing.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(ZSPFXChangeRingThreads, ManyThreadsFillItAndOneEmptiesItWithoutLosingAChange) {
    ZSPFXChangeRing ring;
    constexpr int producers = 3;
    constexpr int each = 300;
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p)
        threads.emplace_back([&ring, p] {
            for (int i = 0; i < each; ++i) ring.push({ p, static_cast<float>(i), 0, i, 0.0 });
        });
    // The reader drains while the writers still write.
    std::vector<int> next(producers, 0);
    ZSPFXChangeRing::Change change;
    int taken = 0;
    while (taken < producers * each) {
        if (!ring.pop(change)) {
            std::this_thread::yield();
            continue;
        }
        EXPECT_EQ(change.index, next[change.code]++) << "each producer's changes stay in order";
        ++taken;
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_FALSE(ring.pop(change));
    EXPECT_EQ(ring.getDropped(), 0);
    for (std::size_t i = 0; i < ZSPFXChangeRing::capacity; ++i) ring.push({});
    EXPECT_FALSE(ring.push({})) << "full";
    EXPECT_EQ(ring.getDropped(), 1);
}
