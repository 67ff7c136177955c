// What the guard of plug-in calls costs the audio thread: one process call of a stereo
// gain over a 128-frame block, made directly (guarded:0) and through
// zsp::PluginCallGuard::run (guarded:1), which keeps the running plug-in and a landing
// point for a fault. The figure to track is the time per call; the difference of the two
// is the guard's share of every plug-in call of every block.

#include "zspdll/PluginCallGuard.h"
#include "zspdll/ZspEffect.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int guardedBlockFrames = 128;

// Not inlined into the caller, as a plug-in's code never is.
__attribute__((noinline)) void halveBothSides(ZspEffect*, float** inputs, float** outputs, std::int32_t frames) {
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < frames; ++i) outputs[side][i] = inputs[side][i] * 0.5f;
}

void PluginCall(benchmark::State& state) {
    const bool guarded = state.range(0) != 0;
    ZspEffect effect {};
    effect.magic = ZspEffectMagic;
    effect.numInputs = 2;
    effect.numOutputs = 2;
    effect.flags = ZspFlagReplacing;
    effect.processReplacing = halveBothSides;
    std::vector<float> in[2] { std::vector<float>(guardedBlockFrames, 0.25f),
                               std::vector<float>(guardedBlockFrames, -0.25f) };
    std::vector<float> out[2] { std::vector<float>(guardedBlockFrames), std::vector<float>(guardedBlockFrames) };
    float* inputs[2] { in[0].data(), in[1].data() };
    float* outputs[2] { out[0].data(), out[1].data() };
    for (auto _ : state) {
        if (guarded)
            benchmark::DoNotOptimize(
                zsp::PluginCallGuard::run(&effect, halveBothSides, inputs, outputs, guardedBlockFrames));
        else
            effect.processReplacing(&effect, inputs, outputs, guardedBlockFrames);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PluginCall)->ArgName("guarded")->Arg(0)->Arg(1);

}  // namespace
