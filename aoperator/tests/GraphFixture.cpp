#include "aoperator/tests/GraphFixture.h"

#include "aoperator/AOperatorContainer.h"
#include "aoperator/AOperatorGraph.h"

#include <atomic>

namespace graphtest {

namespace {

std::atomic<int> calls { 0 };

void addHalf(ZspEffect*, float** inputs, float** outputs, std::int32_t frames) {
    for (int c = 0; c < 2; ++c)
        for (int f = 0; f < frames; ++f) outputs[c][f] += 0.5f * inputs[c][f];
    calls.fetch_add(1);
}

std::intptr_t answerNothing(ZspEffect*, std::int32_t, std::int32_t, std::intptr_t, void*, float) {
    return 0;
}

ZspEffect makeHalf() {
    ZspEffect effect {};
    effect.magic = ZspEffectMagic;
    effect.dispatcher = answerNothing;
    effect.process = addHalf;
    effect.numInputs = 2;
    effect.numOutputs = 2;
    return effect;
}

testsupport::EngineSession::Options engineOptions(const GraphSession::Options& options) {
    testsupport::EngineSession::Options engine;
    engine.blockSize = options.blockSize;
    engine.outputPorts = options.outputPorts;
    engine.input = options.input;
    return engine;
}

}  // namespace

ZspEffect* halfEffect() {
    static ZspEffect effect = makeHalf();
    return &effect;
}

int halfCalls() {
    return calls.load();
}

GraphSession::GraphSession(const Options& options) : engine(engineOptions(options)) {
    TestEnvironment& used = options.environment != nullptr ? *options.environment : environment;
    used.processors = options.processors;
    used.multi = options.multiprocessing;
    AGraphEnvironment::install(&used);
    graph = buildOperatorGraph();
}

GraphSession::~GraphSession() {
    destroyOperatorGraph();
    AGraphEnvironment::install(nullptr);
}

}  // namespace graphtest
