// An offline process applied to a whole clip, edit file included: a gain of two
// over ten minutes of stereo 44.1 kHz 16-bit audio through the process command,
// as a multiple of real time, beside `sox in.wav out.wav vol 2` on the same file;
// then the Gain (-6 dB), Normalize (-6 dB) and Reverse processes beside
// `sox vol -6dB`, `sox gain -n -6` and `sox reverse`.

#include "audio/PAudioClip.h"
#include "audio/PAudioProcessCommand.h"
#include "audiofile/AudioFile.h"
#include "audioprocess/PAudioBlockProcessor.h"
#include "audioprocess/PAudioProcess.h"
#include "audioprocess/processes/PGain.h"
#include "audioprocess/processes/PNormalize.h"
#include "audioprocess/processes/PReverse.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "media/PPool.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double rate = 44100.0;
constexpr int seconds = 600;
constexpr std::int64_t frames = static_cast<std::int64_t>(rate) * seconds;
constexpr std::int64_t writeBlock = 1 << 16;

class GainProcessor : public PAudioBlockProcessor {
public:
    using PAudioBlockProcessor::PAudioBlockProcessor;
    int process(float* samples, int count) override {
        const int total = count * getChannelCount();
        for (int n = 0; n < total; ++n) samples[n] *= 2.0f;
        return goOn;
    }
};

class DoubleGain : public PAudioProcess {
public:
    DoubleGain() { setName("Double Gain"); }
    PAudioBlockProcessor* createProcessor() override { return new GainProcessor(this); }
};

// Ten minutes of two sines at a quarter of full scale, written once per run.
std::string sourceFile(const testsupport::TemporaryFolder& folder) {
    const std::string path = folder.file("in.wav");
    FSharedHolder<FNPath> name(new FNPath(path.c_str(), FNPath::fileKind));
    FSharedHolder<AudioFile> file(new AudioFile(name.get()));
    file->setSampleRate(static_cast<float>(rate));
    file->setBitsPerSample(16);
    file->setChannelCount(2);
    if (!file->create()) return {};
    std::vector<std::int16_t> block(static_cast<std::size_t>(writeBlock) * 2);
    for (std::int64_t done = 0; done < frames; done += writeBlock) {
        const std::int64_t count = std::min(writeBlock, frames - done);
        for (std::int64_t n = 0; n < count; ++n) {
            const double t = static_cast<double>(done + n) / rate;
            block[static_cast<std::size_t>(2 * n)] = static_cast<std::int16_t>(8000.0 * std::sin(2 * M_PI * 441 * t));
            block[static_cast<std::size_t>(2 * n + 1)] =
                static_cast<std::int16_t>(8000.0 * std::sin(2 * M_PI * 660 * t));
        }
        file->writeFrames(count, block.data());
    }
    file->close();
    return path;
}

void BM_DoubleGainTenMinutesStereo(benchmark::State& state) {
    FInitializer::runInitializers();
    testsupport::TemporaryFolder folder;
    const std::string path = sourceFile(folder);
    FSharedHolder<FNPath> project(new FNPath(folder.getPath().c_str(), FNPath::folderKind));
    FSharedHolder<PPool> pool(new PPool(project.get()));
    pool->setProjectDirectory(project.get());
    double soxSeconds = 0.0;
    for (auto _ : state) {
        // The clip's place in the project is not part of the process.
        state.PauseTiming();
        FSharedHolder<FNPath> name(new FNPath(path.c_str(), FNPath::fileKind));
        FSharedHolder<PAudioClip> clip(new PAudioClip(name.get()));
        clip->setPool(pool.get());
        state.ResumeTiming();
        FSharedHolder<DoubleGain> process(new DoubleGain());
        process->setSource(clip.get());
        process->setStart(0);
        process->setLength(frames);
        FSharedHolder<PAudioProcessCommand> command(new PAudioProcessCommand(process.get()));
        command->execute();
        benchmark::DoNotOptimize(clip->getFrameCount());
        state.PauseTiming();
        command.reset();
        clip.reset();
        std::filesystem::remove_all(folder.file("Edits"));
        std::filesystem::remove_all(folder.file("Images"));
        const auto started = std::chrono::steady_clock::now();
        testsupport::runCommand("sox '" + path + "' '" + folder.file("out.wav") + "' vol 2 2>/dev/null");
        soxSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::filesystem::remove(folder.file("out.wav"));
        state.ResumeTiming();
    }
    state.counters["realtime_factor"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["sox_realtime_factor"] =
        benchmark::Counter(soxSeconds > 0.0 ? seconds * static_cast<double>(state.iterations()) / soxSeconds : 0.0);
}
BENCHMARK(BM_DoubleGainTenMinutesStereo)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// One of the program's processes over the whole file, timed as above, and sox with the effects.
void runProcess(benchmark::State& state, const std::function<PAudioProcess*()>& make, const std::string& effects) {
    FInitializer::runInitializers();
    testsupport::TemporaryFolder folder;
    const std::string path = sourceFile(folder);
    FSharedHolder<FNPath> project(new FNPath(folder.getPath().c_str(), FNPath::folderKind));
    FSharedHolder<PPool> pool(new PPool(project.get()));
    pool->setProjectDirectory(project.get());
    double soxSeconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        FSharedHolder<FNPath> name(new FNPath(path.c_str(), FNPath::fileKind));
        FSharedHolder<PAudioClip> clip(new PAudioClip(name.get()));
        clip->setPool(pool.get());
        state.ResumeTiming();
        FSharedHolder<PAudioProcess> process(make());
        process->setSource(clip.get());
        process->setStart(0);
        process->setLength(frames);
        FSharedHolder<PAudioProcessCommand> command(new PAudioProcessCommand(process.get()));
        command->execute();
        benchmark::DoNotOptimize(clip->getFrameCount());
        state.PauseTiming();
        command.reset();
        clip.reset();
        std::filesystem::remove_all(folder.file("Edits"));
        std::filesystem::remove_all(folder.file("Images"));
        const auto started = std::chrono::steady_clock::now();
        testsupport::runCommand("sox '" + path + "' '" + folder.file("out.wav") + "' " + effects + " 2>/dev/null");
        soxSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::filesystem::remove(folder.file("out.wav"));
        state.ResumeTiming();
    }
    state.counters["realtime_factor"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["sox_realtime_factor"] =
        benchmark::Counter(soxSeconds > 0.0 ? seconds * static_cast<double>(state.iterations()) / soxSeconds : 0.0);
}

constexpr double minusSixDb { 0.50118723362727224 };

void BM_GainTenMinutesStereo(benchmark::State& state) {
    runProcess(
        state,
        [] {
            auto* gain = new PGain;
            gain->setFactor(minusSixDb);
            gain->setMix(1.0f, 0.0f);
            return gain;
        },
        "vol -6dB");
}
BENCHMARK(BM_GainTenMinutesStereo)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_NormalizeTenMinutesStereo(benchmark::State& state) {
    runProcess(
        state,
        [] {
            auto* normalize = new PNormalize;
            normalize->setMaximumLevel(minusSixDb);
            return normalize;
        },
        "gain -n -6");
}
BENCHMARK(BM_NormalizeTenMinutesStereo)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ReverseTenMinutesStereo(benchmark::State& state) {
    runProcess(
        state, [] { return new PReverse; }, "reverse");
}
BENCHMARK(BM_ReverseTenMinutesStereo)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
