#include "collect/FLockedQueue.h"
#include "collect/tests/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(FLockedQueue, FirstInFirstOutWithPutFrontAtTheHead) {
    int entries[4] = { 0, 1, 2, 3 };
    FLockedQueue<int> queue;
    EXPECT_EQ(queue.get(), nullptr);
    EXPECT_TRUE(queue.put(&entries[1]));
    EXPECT_TRUE(queue.put(&entries[2]));
    EXPECT_TRUE(queue.putFront(&entries[0]));
    EXPECT_TRUE(queue.put(&entries[3]));
    for (int& expected : entries) EXPECT_EQ(queue.get(), &expected);
    EXPECT_EQ(queue.get(), nullptr);
    EXPECT_TRUE(queue.putFront(&entries[2])) << "putFront into an empty queue";
    EXPECT_TRUE(queue.put(&entries[3]));
    EXPECT_EQ(queue.get(), &entries[2]);
    EXPECT_EQ(queue.get(), &entries[3]);
}

TEST(FLockedQueue, DestructorFreesNodesButNotEntries) {
    int entry = 5;
    {
        FLockedQueue<int> queue;
        queue.put(&entry);
        queue.put(&entry);
    }
    EXPECT_EQ(entry, 5);
}

TEST(FLockedQueue, EveryEntryComesOutOnceUnderConcurrentUse) {
    constexpr int producerCount = 3;
    constexpr int perProducer = 2000;
    std::vector<int> entries(producerCount * perProducer);
    std::vector<std::atomic<int>> seen(entries.size());
    FLockedQueue<int> queue;
    std::atomic<int> taken { 0 };
    std::vector<std::unique_ptr<LambdaThread>> threads;
    for (int producer = 0; producer < producerCount; ++producer) {
        threads.push_back(std::make_unique<LambdaThread>([&, producer] {
            for (int index = 0; index < perProducer; ++index) queue.put(&entries[producer * perProducer + index]);
            return 0;
        }));
    }
    for (int consumer = 0; consumer < 2; ++consumer) {
        threads.push_back(std::make_unique<LambdaThread>([&] {
            while (taken < static_cast<int>(entries.size())) {
                if (int* entry = queue.get()) {
                    ++seen[static_cast<std::size_t>(entry - entries.data())];
                    ++taken;
                }
            }
            return 0;
        }));
    }
    for (auto& thread : threads) thread->start("queue user");
    for (auto& thread : threads) EXPECT_TRUE(thread->waitForExit(-1));
    for (const auto& count : seen) EXPECT_EQ(count, 1);
}
