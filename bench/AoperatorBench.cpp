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

#include <chrono>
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
std::vector<AOperator*> buildWide(AOperatorContainer* graph, int operators) {
    std::vector<AOperator*> all;
    AOperator* inserts = graph->findOperator(AOperatorContainer::masterInsertsName);
    std::vector<AOperator*> ends;
    for (int b = 0; b < wideBranches; ++b) {
        std::vector<AOperator*> branch;
        auto* source = new SplitIn2Op;
        source->createPorts();
        source->setSource(true);
        branch.push_back(source);
        for (int i = 0; i < operators / wideBranches; ++i) branch.push_back(makeChainOperator(i + b));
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

void runGraphBlock(benchmark::State& state, bool alwaysShared, bool wide = false) {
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
    std::vector<AOperator*> chain = wide ? buildWide(graph, chainLength) : buildChain(graph, chainLength);
    graphSettings().sharingForced = alwaysShared;
    const auto began = std::chrono::steady_clock::now();
    for (auto _ : state) graph->processBlock();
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

BENCHMARK_MAIN();
