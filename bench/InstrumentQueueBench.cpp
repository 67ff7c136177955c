// The instrument event queue beside the obvious alternative, a multimap ordered by time
// behind a mutex: one insert and one pop on a single thread, and three producer threads
// feeding the engine thread, which pops while they insert. The figures are the time per
// event (insert plus pop).

#include "zspinterfaces/InstrumentEventQueue.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int producerCount = 3;
constexpr int eventsPerProducer = 20000;
constexpr std::int32_t blockEnd = 1;

class LockedMultimapQueue {
public:
    bool insert(std::uint32_t message, std::int32_t time, std::uint8_t key) {
        std::lock_guard<std::mutex> hold(lock);
        events.emplace(time, std::make_pair(message, key));
        return true;
    }

    bool popBefore(std::int32_t end, std::uint32_t& message, std::int32_t& time, std::uint8_t key) {
        std::lock_guard<std::mutex> hold(lock);
        for (auto at = events.begin(); at != events.end() && at->first < end; ++at) {
            if (key != 0 && at->second.second != key) continue;
            message = at->second.first;
            time = at->first;
            events.erase(at);
            return true;
        }
        return false;
    }

private:
    std::mutex lock;
    std::multimap<std::int32_t, std::pair<std::uint32_t, std::uint8_t>> events;
};

template <typename Queue>
void insertThenPop(benchmark::State& state) {
    auto queue = std::make_unique<Queue>();
    std::uint32_t message = 0;
    std::int32_t time = 0;
    std::uint32_t next = 0;
    for (auto _ : state) {
        queue->insert(++next, 0, 1);
        benchmark::DoNotOptimize(queue->popBefore(blockEnd, message, time, 1));
    }
    state.counters["ns_per_event"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <typename Queue>
void threeProducersOneEngine(benchmark::State& state) {
    constexpr int total = producerCount * eventsPerProducer;
    for (auto _ : state) {
        auto queue = std::make_unique<Queue>();
        std::vector<std::thread> producers;
        for (int p = 0; p < producerCount; ++p) {
            producers.emplace_back([&queue, p] {
                for (int i = 0; i < eventsPerProducer; ++i) {
                    const auto message = static_cast<std::uint32_t>(p) << 24 | static_cast<std::uint32_t>(i);
                    while (!queue->insert(message, 0, 1)) std::this_thread::yield();
                }
            });
        }
        std::uint32_t message = 0;
        std::int32_t time = 0;
        for (int taken = 0; taken < total;)
            if (queue->popBefore(blockEnd, message, time, 1)) ++taken;
        for (std::thread& producer : producers) producer.join();
    }
    state.counters["ns_per_event"] =
        benchmark::Counter(total, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(insertThenPop<InstrumentEventQueue>)->Name("InsertThenPop/Ring");
BENCHMARK(insertThenPop<LockedMultimapQueue>)->Name("InsertThenPop/LockedMultimap");
BENCHMARK(threeProducersOneEngine<InstrumentEventQueue>)->Name("ThreeProducersOneEngine/Ring")->UseRealTime();
BENCHMARK(threeProducersOneEngine<LockedMultimapQueue>)->Name("ThreeProducersOneEngine/LockedMultimap")->UseRealTime();

BENCHMARK_MAIN();
