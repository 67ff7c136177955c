#include "collect/FBlockPool.h"
#include "collect/FAllocator.h"
#include "collect/FClassRegistry.h"
#include "collect/FLockedAllocator.h"
#include "collect/FSharedAllocator.h"
#include "collect/tests/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <vector>

TEST(FBlockPool, KeepsAtMostMaxFreeBlocksAndFreesTheRest) {
    FBlockPool pool(2000, 24);
    std::vector<void*> blocks;
    for (int index = 0; index < 2001; ++index) blocks.push_back(pool.get());
    EXPECT_EQ(pool.getFreeCount(), 0);
    for (void* block : blocks) pool.put(block);
    EXPECT_EQ(pool.getFreeCount(), 2000) << "the 2001st block went back to the heap";
    std::set<void*> kept;
    for (int index = 0; index < 2000; ++index) kept.insert(pool.get());
    EXPECT_EQ(kept.size(), 2000u);
    EXPECT_EQ(kept.count(blocks.back()), 0u);
    for (void* block : kept) pool.put(block);
}

TEST(FBlockPool, ReusesBlocksLastInFirstOut) {
    FBlockPool pool(8, 16);
    void* fresh = pool.get();
    ASSERT_NE(fresh, nullptr);
    std::memset(fresh, 0xAB, 16);
    pool.put(fresh);
    EXPECT_EQ(pool.get(), fresh) << "the block just put back";
    void* a = fresh;
    void* b = pool.get();
    void* c = pool.get();
    pool.put(a);
    pool.put(b);
    pool.put(c);
    EXPECT_EQ(pool.get(), c);
    EXPECT_EQ(pool.get(), b);
    EXPECT_EQ(pool.get(), a);
    for (void* block : { a, b, c }) pool.put(block);
    pool.put(nullptr);
    EXPECT_EQ(pool.getFreeCount(), 3);
}

TEST(FBlockPool, PoolWithoutRoomHandsEveryBlockBackToTheHeap) {
    FBlockPool pool(0, 8);
    void* block = pool.get();
    ASSERT_NE(block, nullptr);
    pool.put(block);
    EXPECT_EQ(pool.getFreeCount(), 0);
}

// Several threads taking, writing and returning blocks at once: a block is
// never handed to two owners, and the count of kept blocks stays in range.
TEST(FBlockPool, BlocksNeverHaveTwoOwnersUnderConcurrentUse) {
    constexpr int blockSize = 64;
    FBlockPool pool(16, blockSize);
    constexpr int threadCount = 4;
    constexpr int rounds = 20000;
    std::atomic<int> clashes { 0 };
    std::vector<std::unique_ptr<LambdaThread>> threads;
    for (int index = 0; index < threadCount; ++index) {
        threads.push_back(std::make_unique<LambdaThread>([&, index] {
            const auto mark = static_cast<unsigned char>(index + 1);
            for (int round = 0; round < rounds; ++round) {
                auto* first = static_cast<unsigned char*>(pool.get());
                auto* second = static_cast<unsigned char*>(pool.get());
                std::memset(first, mark, blockSize);
                std::memset(second, mark, blockSize);
                if (first[0] != mark || first[blockSize - 1] != mark || second[0] != mark) ++clashes;
                pool.put(first);
                pool.put(second);
            }
            return 0;
        }));
        threads.back()->start("pool user");
    }
    for (auto& thread : threads) thread->waitForExit(-1);
    EXPECT_EQ(clashes, 0);
    EXPECT_GE(pool.getFreeCount(), 0);
    EXPECT_LE(pool.getFreeCount(), 16);
}

TEST(FAllocator, ClassesAreRegisteredAndUseTheHeap) {
    for (const char* name : { "FAllocator", "FSharedAllocator", "FLockedAllocator" }) {
        EXPECT_NE(FClassRegistry::findClass(name), nullptr) << name;
    }
    EXPECT_TRUE(FSharedAllocator().isKindOf("FAllocator"));
    EXPECT_TRUE(FLockedAllocator().isKindOf("FAllocator"));
    void* block = FAllocator::allocate(16);
    ASSERT_NE(block, nullptr);
    block = FSharedAllocator::reallocate(block, 4096);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(FLockedAllocator::deallocate(block));
}
