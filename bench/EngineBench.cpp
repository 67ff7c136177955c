// The document model's event lists: 10,000, 100,000 and 1,000,000 events inserted in random order
// into one sorted list, beside the same starts put into a std::multiset, and
// one macro that moves every event of a 50,000-event list 1.0 later, done,
// undone and redone (each move takes its event out and sorts it in again).
// On a shared machine one run of each moves by half from one run to the next, so the
// pair is also timed in alternating rounds, each ratio taken within its round and the
// medians reported.

#include "collect/FSharedHolder.h"
#include "engine/MListNode.h"
#include "engine/MMacroCommand.h"
#include "engine/MPartEvent.h"
#include "engine/MSimpleMoveCommand.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <random>
#include <set>
#include <vector>

namespace {

std::vector<double> shuffledStarts(int count) {
    std::vector<double> starts(static_cast<std::size_t>(count));
    std::iota(starts.begin(), starts.end(), 0.0);
    std::shuffle(starts.begin(), starts.end(), std::mt19937(11));
    return starts;
}

MPartEvent* eventAt(double start) {
    auto* event = new MPartEvent;
    event->setStart(start);
    event->setLength(0.5);
    return event;
}

void insertInRandomOrder(benchmark::State& state) {
    const std::vector<double> starts = shuffledStarts(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        FSharedHolder<MListNode> node(new MListNode("Bench"));
        for (double start : starts) node->insertEvent(eventAt(start));
        benchmark::DoNotOptimize(node->getEventCount());
        state.PauseTiming();
        node.reset();
        state.ResumeTiming();
    }
}

// The yardstick for the insertions above: the same starts into a balanced tree.
void insertIntoMultiset(benchmark::State& state) {
    const std::vector<double> starts = shuffledStarts(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::multiset<double> sorted;
        for (double start : starts) sorted.insert(start);
        benchmark::DoNotOptimize(sorted.size());
    }
}

double millisecondsSince(std::chrono::steady_clock::time_point begin) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// Both insertions above, one after the other in each of seven rounds, so that a busy
// moment of the machine weighs on the list and its yardstick alike.
void insertBesideMultisetInRounds(benchmark::State& state) {
    constexpr int rounds { 7 };
    const std::vector<double> starts = shuffledStarts(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<double> list;
        std::vector<double> multiset;
        std::vector<double> ratio;
        for (int round = 0; round < rounds; ++round) {
            auto begin = std::chrono::steady_clock::now();
            {
                FSharedHolder<MListNode> node(new MListNode("Bench"));
                for (double start : starts) node->insertEvent(eventAt(start));
                benchmark::DoNotOptimize(node->getEventCount());
                list.push_back(millisecondsSince(begin));
                state.PauseTiming();
            }
            state.ResumeTiming();
            begin = std::chrono::steady_clock::now();
            {
                std::multiset<double> sorted;
                for (double start : starts) sorted.insert(start);
                benchmark::DoNotOptimize(sorted.size());
                multiset.push_back(millisecondsSince(begin));
            }
            ratio.push_back(list.back() / multiset.back());
        }
        state.counters["list_ms"] = median(list);
        state.counters["multiset_ms"] = median(multiset);
        state.counters["ratio"] = median(ratio);
    }
}

double millisecondsOf(void (*step)(MMacroCommand*), MMacroCommand* macro) {
    const auto begin = std::chrono::steady_clock::now();
    step(macro);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

void moveEveryEventInOneMacro(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        FSharedHolder<MListNode> node(new MListNode("Bench"));
        for (int index = 0; index < count; ++index) node->insertEvent(eventAt(index));
        FSharedHolder<MMacroCommand> macro(new MMacroCommand);
        for (MEvent* event = node->getEvents().firstEvent(); event; event = MEventList::following(event))
            macro->append(new MSimpleMoveCommand(event, node.get(), event->getStart() + 1.0));
        state.ResumeTiming();
        state.counters["do_ms"] = millisecondsOf([](MMacroCommand* m) { m->execute(); }, macro.get());
        state.counters["undo_ms"] = millisecondsOf([](MMacroCommand* m) { m->undoIfDone(); }, macro.get());
        state.counters["redo_ms"] = millisecondsOf(
            [](MMacroCommand* m) {
                m->redoIt();
                m->setState(MCommand::doneState);
            },
            macro.get());
    }
}

}  // namespace

BENCHMARK(insertInRandomOrder)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(insertIntoMultiset)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(insertBesideMultisetInRounds)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(moveEveryEventInOneMacro)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
