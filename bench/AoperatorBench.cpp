// The audio operator graph's per-block cost: a chain of 32 operators, gains and delays in
// turn, between a source and the master inserts, at 48 kHz in 1024-frame blocks, processed
// in 1, 2 and 4 slices (the engine thread plus 0, 1 or 3 "Audio Slave" workers).
//
// Each run times processBlock alone, as the engine's audio thread calls it. The figure to
// track is realtime_fraction, the share of one block's duration that the block takes.

#include "aoperator/ADelayOp.h"
#include "aoperator/AGainOp.h"
#include "aoperator/AGraphEnvironment.h"
#include "aoperator/AOperatorContainer.h"
#include "aoperator/AOperatorGraph.h"
#include "aoperator/SplitIn2Op.h"
#include "testsupport/engine/EngineSession.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

constexpr int rate = 48000;
constexpr int blockFrames = 1024;
constexpr int chainLength = 32;
constexpr double blockSeconds = static_cast<double>(blockFrames) / rate;

class BenchEnvironment : public AGraphEnvironment {
public:
    int processorCount() const override { return processors; }
    bool multiprocessing() const override { return true; }
    int processors { 1 };
};

// The chain's operators; the graph does not own operators added as instances.
std::vector<AOperator*> buildChain(AOperatorContainer* graph) {
    std::vector<AOperator*> chain;
    AOperator* inserts = graph->findOperator(AOperatorContainer::masterInsertsName);
    auto* source = new SplitIn2Op;
    source->createPorts();
    source->setSource(true);
    chain.push_back(source);
    for (int i = 0; i < chainLength; ++i) {
        AOperator* op = nullptr;
        if (i % 2 == 0) {
            auto* gain = new AGainOp(1);
            op = gain;
            gain->createPorts();
            gain->setGain(0, 0.999f);
        } else {
            auto* delay = new ADelayOp(1);
            op = delay;
            delay->createPorts();
            delay->setDelay(37 * i);
        }
        chain.push_back(op);
    }
    for (AOperator* op : chain) {
        graph->addOperator(op, inserts);
        op->setProcessing(true);
    }
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) graph->connect(chain[i], 0, chain[i + 1], 0);
    graph->connect(chain.back(), 0, inserts, 0);
    graph->rebuildOrder();
    return chain;
}

void GraphBlock(benchmark::State& state) {
    const int slices = static_cast<int>(state.range(0));
    testsupport::EngineSession::Options options;
    options.blockSize = blockFrames;
    options.rate = rate;
    testsupport::EngineSession session(options);
    BenchEnvironment environment;
    environment.processors = slices;
    AGraphEnvironment::install(&environment);
    AOperatorContainer* graph = buildOperatorGraph();
    std::vector<AOperator*> chain = buildChain(graph);
    const auto began = std::chrono::steady_clock::now();
    for (auto _ : state) graph->processBlock();
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - began;
    state.counters["slices"] = graph->getExtraSlices() + 1;
    state.counters["realtime_fraction"] = spent.count() / (blockSeconds * static_cast<double>(state.iterations()));
    for (AOperator* op : chain) {
        graph->removeOperator(op);
        op->release();
    }
    destroyOperatorGraph();
    AGraphEnvironment::install(nullptr);
}

}  // namespace

BENCHMARK(GraphBlock)->Arg(1)->Arg(2)->Arg(4)->UseRealTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
