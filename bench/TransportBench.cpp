// The tempo map's conversions with 10, 1,000 and 100,000 entries (a third of
// them linear ramps), read from another thread than the one that edits, as
// the timer and engine threads read them; and the periods between the
// transport timer thread's real ticks on the monotonic clock, which the
// machine's scheduler decides (cyclictest from rt-tests measures the same
// machine's wake-up latency for comparison).

#include "collect/FClock.h"
#include "collect/FThread.h"
#include "transport/TTempoTrack.h"
#include "transport/TTempoTrackAccessor.h"
#include "transport/TTimer.h"
#include "transport/TTimerClient.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

namespace {

constexpr double ticksPerEntry = 480.0;
constexpr int probeCount = 4096;

// A track of `count` entries a quarter note apart, tempi between 60 and 180
// BPM, every third entry the end of a linear ramp.
std::unique_ptr<TTempoTrack, void (*)(TTempoTrack*)> trackOf(int count) {
    std::unique_ptr<TTempoTrack, void (*)(TTempoTrack*)> track(new TTempoTrack(120.0f),
                                                               [](TTempoTrack* t) { t->release(); });
    std::mt19937 random(7);
    std::uniform_real_distribution<float> bpm(60.0f, 180.0f);
    // One writer for all the entries: the map is published once, when it ends.
    TTempoTrackAccessor writer(track.get(), TTempoTrackAccessor::writeMode);
    for (int i = 1; i < count; ++i)
        writer.insert(i * ticksPerEntry, bpm(random), i % 3 == 0 ? TTempoEntry::kLinear : TTempoEntry::kStep);
    return track;
}

std::vector<double> probes(double end) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> position(0.0, end);
    std::vector<double> values(probeCount);
    for (double& value : values) value = position(random);
    return values;
}

void ticksToSeconds(benchmark::State& state) {
    const auto track = trackOf(static_cast<int>(state.range(0)));
    const std::vector<double> ticks = probes(state.range(0) * ticksPerEntry);
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(track->ticksToSeconds(ticks[next]));
        next = (next + 1) % ticks.size();
    }
}
BENCHMARK(ticksToSeconds)->Arg(10)->Arg(1000)->Arg(100000);

void secondsToTicks(benchmark::State& state) {
    const auto track = trackOf(static_cast<int>(state.range(0)));
    const std::vector<double> seconds = probes(track->ticksToSeconds(state.range(0) * ticksPerEntry));
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(track->secondsToTicks(seconds[next]));
        next = (next + 1) % seconds.size();
    }
}
BENCHMARK(secondsToTicks)->Arg(10)->Arg(1000)->Arg(100000);

// Notes the monotonic time of every tick.
class TickRecorder : public TTimerClient {
public:
    bool tick() override {
        std::lock_guard<std::mutex> holder(mutex);
        if (static_cast<int>(stamps.size()) < wanted) stamps.push_back(readMonotonicNanoseconds());
        return true;
    }
    bool full() {
        std::lock_guard<std::mutex> holder(mutex);
        return static_cast<int>(stamps.size()) >= wanted;
    }
    std::vector<std::int64_t> stamps;
    int wanted { 0 };
    std::mutex mutex;
};

// Five seconds of ticks; the counters give the periods between them in ms.
void timerTickPeriods(benchmark::State& state) {
    for (auto _ : state) {
        TickRecorder recorder;
        recorder.wanted = 251;
        recorder.stamps.reserve(recorder.wanted);
        TTimer timer(&recorder, TTimer::defaultPeriod);
        timer.start();
        while (!recorder.full()) sleepMs(10);
        timer.stop();
        std::vector<double> periods;
        for (std::size_t i = 1; i < recorder.stamps.size(); ++i)
            periods.push_back((recorder.stamps[i] - recorder.stamps[i - 1]) * 1e-6);
        std::sort(periods.begin(), periods.end());
        double sum = 0.0, squares = 0.0;
        for (double period : periods) sum += period;
        const double mean = sum / periods.size();
        for (double period : periods) squares += (period - mean) * (period - mean);
        state.counters["mean_ms"] = mean;
        state.counters["stddev_ms"] = std::sqrt(squares / periods.size());
        state.counters["min_ms"] = periods.front();
        state.counters["p99_ms"] = periods[periods.size() * 99 / 100];
        state.counters["max_ms"] = periods.back();
    }
}
BENCHMARK(timerTickPeriods)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
