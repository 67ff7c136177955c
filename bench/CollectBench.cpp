// The containers on their hot paths, each beside the standard library doing the
// same work: class lookup by name in an order-3 B-tree of 1,280 records (the size
// of the program's registry) against std::map, and queue traffic through
// CmQueue against std::deque.

#include "collect/CmBTree.h"
#include "collect/CmQueue.h"
#include "collect/FClass.h"
#include "collect/FIndex.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int recordCount = 1280;

struct Records {
    std::vector<std::string> names;
    std::vector<FClass> records;

    Records() {
        for (int i = 0; i < recordCount; ++i) names.push_back("CmClass" + std::to_string(i * 7919 % 100003));
        records.reserve(names.size());
        for (const std::string& name : names) records.emplace_back(name.c_str(), nullptr, nullptr, 0, 0);
    }
};

const Records& records() {
    static const Records instance;
    return instance;
}

void registryLookupInBTree(benchmark::State& state) {
    CmBTree tree(3);
    for (const FClass& record : records().records) tree.add(const_cast<FClass*>(&record));
    std::size_t i = 0;
    for (auto _ : state) {
        const FClass probe(records().names[i++ % recordCount].c_str(), nullptr, nullptr, 0, 0);
        benchmark::DoNotOptimize(tree.find(&probe));
    }
}
BENCHMARK(registryLookupInBTree);

void registryLookupInStdMap(benchmark::State& state) {
    auto before = [](const char* a, const char* b) { return std::strcmp(a, b) < 0; };
    std::map<const char*, const FClass*, decltype(before)> map(before);
    for (const FClass& record : records().records) map.emplace(record.getName(), &record);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(map.find(records().names[i++ % recordCount].c_str()));
}
BENCHMARK(registryLookupInStdMap);

void queueTrafficThroughCmQueue(benchmark::State& state) {
    CmQueue queue;
    FIndex items[64];
    for (auto _ : state) {
        for (FIndex& item : items) queue.put(&item);
        while (CmObject* item = queue.get()) benchmark::DoNotOptimize(item);
    }
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(queueTrafficThroughCmQueue);

void queueTrafficThroughStdDeque(benchmark::State& state) {
    std::deque<CmObject*> queue;
    FIndex items[64];
    for (auto _ : state) {
        for (FIndex& item : items) queue.push_back(&item);
        while (!queue.empty()) {
            benchmark::DoNotOptimize(queue.front());
            queue.pop_front();
        }
    }
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(queueTrafficThroughStdDeque);

}  // namespace

BENCHMARK_MAIN();
