// Thinning recorded automation: a noisy curve of 10 000 and 100 000 points, one parameter.

#include "automation/MAutoReduction.h"
#include "automation/MParamEvent.h"
#include "collect/FSharedHolder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// A slow sine with a little jitter, as a hand on a fader writes it every 10 ms.
std::vector<FSharedHolder<MParamEvent>> recordedCurve(int count) {
    std::vector<FSharedHolder<MParamEvent>> points;
    points.reserve(count);
    unsigned noise = 12345;
    for (int i = 0; i < count; ++i) {
        noise = noise * 1103515245u + 12345u;
        const double time = i * 0.01;
        const float jitter = static_cast<float>((noise >> 16) % 100) * 0.0001f;
        const float value = 0.5f + 0.4f * static_cast<float>(std::sin(time * 0.7)) + jitter;
        points.emplace_back(new MParamEvent(time, 1025, value, false));
    }
    return points;
}

void reduceRecordedCurve(benchmark::State& state) {
    const auto owned = recordedCurve(static_cast<int>(state.range(0)));
    std::vector<MParamEvent*> points;
    for (const auto& p : owned) points.push_back(p.get());
    std::size_t removed = 0;
    for (auto _ : state) {
        const auto thinned = MAutoReduction::thin(points, 1, MAutoReduction::defaultTolerance);
        removed = thinned.size();
        benchmark::DoNotOptimize(removed);
    }
    state.counters["points"] = static_cast<double>(points.size());
    state.counters["removed"] = static_cast<double>(removed);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(reduceRecordedCurve)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
