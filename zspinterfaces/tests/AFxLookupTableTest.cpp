#include "zspinterfaces/AFxLookupTable.h"
#include "zspdll/ZspEffect.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

ANEffect* fakeEffect(int n) {
    return reinterpret_cast<ANEffect*>(static_cast<std::uintptr_t>(0x10000 + 16 * n));
}

}  // namespace

TEST(AFxLookupTable, FindsEachRecordsInstanceAndForgetsRemovedOnes) {
    ZspEffect records[5] {};
    AFxLookupTable table;
    for (int i : { 3, 0, 4, 1 }) table.add(&records[i], fakeEffect(i));
    EXPECT_EQ(table.count(), 4);
    for (int i : { 0, 1, 3, 4 }) EXPECT_EQ(table.find(&records[i]), fakeEffect(i));
    EXPECT_EQ(table.find(&records[2]), nullptr);
    EXPECT_EQ(table.find(nullptr), nullptr);
    table.remove(&records[3]);
    table.remove(&records[2]);
    EXPECT_EQ(table.find(&records[3]), nullptr);
    EXPECT_EQ(table.find(&records[4]), fakeEffect(4));
    EXPECT_EQ(table.count(), 3);
}

// Engine threads search while the GUI thread changes the table: a search always sees a
// whole table, and no table is freed under it (the address sanitizer watches).
TEST(AFxLookupTable, SearchesOnOtherThreadsWhileTheTableChanges) {
    std::vector<ZspEffect> records(64);
    AFxLookupTable table;
    table.add(&records[0], fakeEffect(0));
    std::atomic<bool> stop { false };
    std::atomic<int> misses { 0 };
    std::vector<std::thread> searchers;
    for (int t = 0; t < 3; ++t)
        searchers.emplace_back([&] {
            while (!stop.load())
                if (table.find(&records[0]) != fakeEffect(0)) ++misses;
        });
    for (int round = 0; round < 2000; ++round) {
        const int n = 1 + round % 63;
        table.add(&records[n], fakeEffect(n));
        table.remove(&records[n]);
    }
    stop = true;
    for (std::thread& searcher : searchers) searcher.join();
    EXPECT_EQ(misses.load(), 0);
    EXPECT_EQ(table.count(), 1);
}
