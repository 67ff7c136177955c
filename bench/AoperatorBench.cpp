// The audio operator graph's per-block cost: a chain of 32 or 256 operators, gains and delays
// in turn, between a source and the master inserts, at 48 kHz in 1024-frame blocks, on a
// machine of 1, 2, 4 or 8 processors (the engine thread plus up to 3 "Audio Slave" workers;
// a block holds at most 4 slices, so 8 processors give 4).
//
// The Wide rows spread the same number of gains and delays over 8 parallel branches, each
// from its own source, mixed pairwise into the master inserts, as a mix of many tracks is.
//
// The AlwaysShared rows wake the workers in every block whatever the work; set beside the
// one-processor rows of the same size they show where sharing starts to pay: the graph's
// sharing threshold sits above the block cost at which the shared rows stop losing to one
// slice.
//
// Each run times processBlock alone, as the engine's audio thread calls it. The figure to
// track is realtime_fraction, the share of one block's duration that the block takes.
//
// The Loaded rows give each operator of the wide graph the work of a plug-in, a fixed count
// of dependent multiply-adds (about 10 us a block on one thread; 256 of them fill about an
// eighth of a block), as a project whose inserts fill more than one core: there a thread's
// wake-up weighs little beside the work, and the rows of 2, 4 and 8 processors against the
// row of 1 show how well the graph shares a block. A chain of dependent operations takes its
// count times their latency whatever the caches, the vector units or the host's share of the
// processor at start-up do, so every row and its yardstick do the same work; each row prints
// that work's time on one thread measured in the same run (nominal_us), its median block
// (median_us) and, from the second row on, the one-processor row's median over its own
// (speedup). Their yardstick is ForkJoinSpinning: the same operators' work cut into even
// parts on workers that spin a while before they sleep, the best any sharing of that work can
// do on this machine.
//
// The ForkJoin rows are the yardstick for the shared rows: the least a block shared by so
// many threads can cost on this machine. A fixed amount of vector work (work_us on one
// thread) is cut into even, independent parts; the workers sleep between blocks and are
// woken as the graph wakes its own (one futex for all), and the calling thread spins for
// them at the end. No graph can share a block better than this.

#include "aoperator/ADelayOp.h"
#include "aoperator/AGainOp.h"
#include "aoperator/AGraphEnvironment.h"
#include "aoperator/AGraphSettings.h"
#include "aoperator/AOperatorContainer.h"
#include "aoperator/AOperatorGraph.h"
#include "aoperator/Merge2to1Op.h"
#include "aoperator/SplitIn2Op.h"
#include "testsupport/engine/EngineSession.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr int rate = 48000;
constexpr int blockFrames = 1024;
constexpr double blockSeconds = static_cast<double>(blockFrames) / rate;

class BenchEnvironment : public AGraphEnvironment {
public:
    int processorCount() const override { return processors; }
    bool multiprocessing() const override { return true; }
    int processors { 1 };
};

// The chain's operators; the graph does not own operators added as instances.
AOperator* makeChainOperator(int i) {
    if (i % 2 == 0) {
        auto* gain = new AGainOp(1);
        gain->createPorts();
        gain->setGain(0, 0.999f);
        return gain;
    }
    auto* delay = new ADelayOp(1);
    delay->createPorts();
    delay->setDelay(37 * i);
    return delay;
}

// A plug-in's work: a chain of multiply-adds, each waiting for the one before, over a value
// kept between calls; the samples are left alone.
class PluginWork {
public:
    // About 10 us on this machine's 3 GHz cores.
    static constexpr int stepsPerBlock { 5000 };
    void run(int steps) {
        float value = carried;
        for (int i = 0; i < steps; ++i) value = value * 0.999f + 0.001f;
        benchmark::DoNotOptimize(value);
        carried = value;
    }
    // A slice's share of a block's steps; the slices of a block together take them all.
    static int stepsFor(int frames) { return stepsPerBlock * frames / blockFrames; }

private:
    float carried { 1.0f };
};

// A gain that works as long as a plug-in would, in slices or in the whole block alike.
class LoadedGainOp : public AGainOp {
public:
    LoadedGainOp() : AGainOp(1) { }
    bool process(int slice) override {
        if (!AGainOp::process(slice)) return false;
        work.run(PluginWork::stepsFor(graphSettings().sliceLength));
        return true;
    }
    bool processWholeBlock() override {
        if (!AGainOp::processWholeBlock()) return false;
        work.run(PluginWork::stepsFor(graphSettings().blockFrames()));
        return true;
    }

private:
    PluginWork work;
};

// Block times of one row, for its median: the mean hides a row whose blocks the host
// preempted now and then behind one whose every block is slow.
class BlockTimes {
public:
    BlockTimes() { seconds.reserve(1 << 16); }
    template <class Block>
    void time(Block&& block) {
        const auto began = std::chrono::steady_clock::now();
        block();
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - began;
        if (seconds.size() < seconds.capacity()) seconds.push_back(spent.count());
    }
    double medianMicroseconds() {
        if (seconds.empty()) return 0.0;
        auto middle = seconds.begin() + static_cast<std::ptrdiff_t>(seconds.size() / 2);
        std::nth_element(seconds.begin(), middle, seconds.end());
        return *middle * 1e6;
    }

private:
    std::vector<double> seconds;
};

// The operators' work on one thread, operator after operator, as in a block of one slice:
// the median of so many blocks, in microseconds.
double nominalMicroseconds(int operators) {
    std::vector<PluginWork> works(static_cast<std::size_t>(operators));
    BlockTimes times;
    for (int block = 0; block < 201; ++block)
        times.time([&] {
            for (PluginWork& work : works) work.run(PluginWork::stepsPerBlock);
        });
    return times.medianMicroseconds();
}

// The speedup counter of a row of several processors: the row of one processor of the same
// benchmark in this run, over this row's median.
void countSpeedup(benchmark::State& state, double& oneProcessorMedian, double median) {
    if (state.range(0) == 1) oneProcessorMedian = median;
    if (state.range(0) > 1 && oneProcessorMedian > 0.0 && median > 0.0)
        state.counters["speedup"] = oneProcessorMedian / median;
    state.counters["median_us"] = median;
}

std::vector<AOperator*> buildChain(AOperatorContainer* graph, int chainLength) {
    std::vector<AOperator*> chain;
    AOperator* inserts = graph->findOperator(AOperatorContainer::masterInsertsName);
    auto* source = new SplitIn2Op;
    source->createPorts();
    source->setSource(true);
    chain.push_back(source);
    for (int i = 0; i < chainLength; ++i) chain.push_back(makeChainOperator(i));
    for (AOperator* op : chain) {
        graph->addOperator(op, inserts);
        op->setProcessing(true);
    }
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) graph->connect(chain[i], 0, chain[i + 1], 0);
    graph->connect(chain.back(), 0, inserts, 0);
    graph->rebuildOrder();
    return chain;
}

constexpr int wideBranches = 8;

// Branch after branch in the graph's list, so the order keeps each branch together; the
// branches mix pairwise into the master inserts' first input. A source feeds its branch from
// both outputs, so that no branch writes the shared discard buffer.
std::vector<AOperator*> buildWide(AOperatorContainer* graph, int operators, bool loaded = false) {
    std::vector<AOperator*> all;
    AOperator* inserts = graph->findOperator(AOperatorContainer::masterInsertsName);
    std::vector<AOperator*> ends;
    for (int b = 0; b < wideBranches; ++b) {
        std::vector<AOperator*> branch;
        auto* source = new SplitIn2Op;
        source->createPorts();
        source->setSource(true);
        branch.push_back(source);
        for (int i = 0; i < operators / wideBranches; ++i) {
            if (!loaded) {
                branch.push_back(makeChainOperator(i + b));
                continue;
            }
            auto* gain = new LoadedGainOp;
            gain->createPorts();
            gain->setGain(0, 0.999f);
            branch.push_back(gain);
        }
        for (AOperator* op : branch) {
            graph->addOperator(op, inserts);
            op->setProcessing(true);
        }
        graph->connect(source, 1, branch[1], 0);
        for (std::size_t i = 0; i + 1 < branch.size(); ++i) graph->connect(branch[i], 0, branch[i + 1], 0);
        ends.push_back(branch.back());
        all.insert(all.end(), branch.begin(), branch.end());
    }
    while (ends.size() > 1) {
        std::vector<AOperator*> mixed;
        for (std::size_t i = 0; i + 1 < ends.size(); i += 2) {
            auto* merge = new Merge2to1Op;
            merge->createPorts();
            graph->addOperator(merge, inserts);
            merge->setProcessing(true);
            graph->connect(ends[i], 0, merge, 0);
            graph->connect(ends[i + 1], 0, merge, 1);
            mixed.push_back(merge);
            all.push_back(merge);
        }
        ends = mixed;
    }
    graph->connect(ends.front(), 0, inserts, 0);
    graph->rebuildOrder();
    return all;
}

// The median block of a timed row, or 0.
double runGraphBlock(benchmark::State& state, bool alwaysShared, bool wide = false, bool loaded = false) {
    const int processors = static_cast<int>(state.range(0));
    const int chainLength = static_cast<int>(state.range(1));
    testsupport::EngineSession::Options options;
    options.blockSize = blockFrames;
    options.rate = rate;
    testsupport::EngineSession session(options);
    BenchEnvironment environment;
    environment.processors = processors;
    AGraphEnvironment::install(&environment);
    AOperatorContainer* graph = buildOperatorGraph();
    std::vector<AOperator*> chain = wide ? buildWide(graph, chainLength, loaded) : buildChain(graph, chainLength);
    graphSettings().sharingForced = alwaysShared;
    BlockTimes times;
    const auto began = std::chrono::steady_clock::now();
    if (loaded) {
        for (auto _ : state) times.time([graph] { graph->processBlock(); });
    } else {
        for (auto _ : state) graph->processBlock();
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - began;
    state.counters["slices"] = graph->getExtraSlices() + 1;
    state.counters["shared"] = graph->isSharingSlices() ? 1 : 0;
    state.counters["realtime_fraction"] = spent.count() / (blockSeconds * static_cast<double>(state.iterations()));
    for (AOperator* op : chain) {
        graph->removeOperator(op);
        op->release();
    }
    graphSettings().sharingForced = false;
    destroyOperatorGraph();
    AGraphEnvironment::install(nullptr);
    return loaded ? times.medianMicroseconds() : 0.0;
}

void GraphBlock(benchmark::State& state) {
    runGraphBlock(state, false);
}

void GraphBlockAlwaysShared(benchmark::State& state) {
    runGraphBlock(state, true);
}

void GraphBlockWide(benchmark::State& state) {
    runGraphBlock(state, false, true);
}

void GraphBlockWideAlwaysShared(benchmark::State& state) {
    runGraphBlock(state, true, true);
}

void GraphBlockLoaded(benchmark::State& state) {
    static double oneProcessorMedian = 0.0;
    const double nominal = nominalMicroseconds(static_cast<int>(state.range(1)));
    countSpeedup(state, oneProcessorMedian, runGraphBlock(state, false, true, true));
    state.counters["nominal_us"] = nominal;
}

// Vector work in units of one pass over a block of samples, cut into even parts.
class ForkJoin {
public:
    // With pluginWork, a unit is one operator's work of the Loaded rows in place of a pass.
    explicit ForkJoin(int parts, bool spinning = false, bool pluginWork = false)
        : spinning(spinning),
          pluginWork(pluginWork),
          buffers(static_cast<std::size_t>(parts), std::vector<float>(blockFrames, 1.0f)),
          pluginWorks(static_cast<std::size_t>(parts)) {
        for (int k = 1; k < parts; ++k) workers.emplace_back([this, k] { serve(k); });
    }
    ~ForkJoin() {
        stopping.store(true, std::memory_order_release);
        wakeWorkers();
        for (std::thread& worker : workers) worker.join();
    }
    ForkJoin(const ForkJoin&) = delete;
    ForkJoin& operator=(const ForkJoin&) = delete;

    void runBlock(int units) {
        unitsPerPart = units / parts();
        finished.store(0, std::memory_order_relaxed);
        wakeWorkers();
        work(0);
        while (finished.load(std::memory_order_acquire) < parts() - 1) { }
    }

    // Units of one thread's work that take about the time given.
    int unitsFor(std::chrono::microseconds wanted) {
        constexpr int probe = 20000;
        unitsPerPart = probe;
        const auto began = std::chrono::steady_clock::now();
        work(0);
        const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - began;
        return std::max(1, static_cast<int>(probe * static_cast<double>(wanted.count()) / spent.count()));
    }

private:
    int parts() const { return static_cast<int>(buffers.size()); }

    // A block begun, or the stop: one count for all, one wake for all.
    void wakeWorkers() {
        blockStarts.fetch_add(1, std::memory_order_release);
        if (!workers.empty()) blockStarts.notify_all();
    }

    void work(int part) {
        if (pluginWork) {
            PluginWork& own = pluginWorks[static_cast<std::size_t>(part)].work;
            for (int u = 0; u < unitsPerPart; ++u) own.run(PluginWork::stepsPerBlock);
            return;
        }
        float* samples = buffers[static_cast<std::size_t>(part)].data();
        for (int u = 0; u < unitsPerPart; ++u)
            for (int i = 0; i < blockFrames; ++i) samples[i] = samples[i] * 0.999f + 0.001f;
        benchmark::DoNotOptimize(samples);
    }

    // Counting from the count's start, a worker that starts late still takes the first block.
    void serve(int part) {
        int seen = 0;
        for (;;) {
            if (spinning) spinFor(seen);
            blockStarts.wait(seen, std::memory_order_acquire);
            seen = blockStarts.load(std::memory_order_acquire);
            if (stopping.load(std::memory_order_acquire)) return;
            work(part);
            finished.fetch_add(1, std::memory_order_release);
        }
    }

    // Up to a millisecond of looking before the worker sleeps: a block's start that comes
    // within it costs no wake-up.
    void spinFor(int seen) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
        while (blockStarts.load(std::memory_order_acquire) == seen && std::chrono::steady_clock::now() < until) { }
    }

    // Each part's carried value on a cache line of its own.
    struct alignas(64) PartWork {
        PluginWork work;
    };

    bool spinning;
    bool pluginWork;
    std::vector<std::vector<float>> buffers;
    std::vector<PartWork> pluginWorks;
    std::vector<std::thread> workers;
    std::atomic<int> blockStarts { 0 };
    std::atomic<int> finished { 0 };
    std::atomic<bool> stopping { false };
    int unitsPerPart { 0 };
};

void ForkJoinYardstick(benchmark::State& state) {
    const int parts = std::min(static_cast<int>(state.range(0)), 4);
    ForkJoin forkJoin(parts);
    const int units = forkJoin.unitsFor(std::chrono::microseconds(state.range(1)));
    for (auto _ : state) forkJoin.runBlock(units);
}

// The yardstick of the Loaded rows: their operators' work, shared by workers that spin first.
void ForkJoinSpinning(benchmark::State& state) {
    static double oneProcessorMedian = 0.0;
    const int parts = std::min(static_cast<int>(state.range(0)), 4);
    const int operators = static_cast<int>(state.range(1));
    const double nominal = nominalMicroseconds(operators);
    ForkJoin forkJoin(parts, true, true);
    BlockTimes times;
    for (auto _ : state) times.time([&] { forkJoin.runBlock(operators); });
    countSpeedup(state, oneProcessorMedian, times.medianMicroseconds());
    state.counters["nominal_us"] = nominal;
    state.counters["realtime_fraction"] =
        benchmark::Counter(blockSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(GraphBlock)
    ->ArgNames({ "processors", "operators" })
    ->ArgsProduct({ { 1, 2, 4, 8 }, { 32, 64, 128, 256 } })
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(GraphBlockAlwaysShared)
    ->ArgNames({ "processors", "operators" })
    ->ArgsProduct({ { 2, 4 }, { 16, 64, 128, 256 } })
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(GraphBlockWide)
    ->ArgNames({ "processors", "operators" })
    ->ArgsProduct({ { 1, 2, 4, 8 }, { 32, 64, 128, 256 } })
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(GraphBlockWideAlwaysShared)
    ->ArgNames({ "processors", "operators" })
    ->ArgsProduct({ { 2, 4, 8 }, { 32, 64, 128, 256 } })
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// Three seconds each, so that the graph has divided its order by the operators' costs.
BENCHMARK(GraphBlockLoaded)
    ->ArgNames({ "processors", "operators" })
    ->ArgsProduct({ { 1, 2, 4, 8 }, { 256 } })
    ->MinTime(3.0)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ForkJoinSpinning)
    ->ArgNames({ "processors", "operators" })
    ->ArgsProduct({ { 1, 2, 4, 8 }, { 256 } })
    ->MinTime(3.0)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(ForkJoinYardstick)
    ->ArgNames({ "processors", "work_us" })
    ->ArgsProduct({ { 1, 2, 4, 8 }, { 64, 128 } })
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
