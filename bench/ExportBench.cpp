// The mixdown export's speed: 1, 10 and 60 minutes of stereo (two channels of a looped
// ten-second source, hard left and hard right) rendered offline through the master tap into a
// 24-bit Broadcast Wave file, beside sox turning a stereo float file of the same length into 24
// bits. The figure to track is realtime_factor: seconds of audio written per second of work.

#include "aoperator/AGraphEnvironment.h"
#include "aoperator/AOperatorGraph.h"
#include "collect/FInitializer.h"
#include "exportengines/WaveBroadcastEngine.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/engine/EngineSession.h"
#include "testsupport/engine/MemorySource.h"
#include "zspdll/VE.h"
#include "zspinterfaces/PAudioExport.h"
#include "zspinterfaces/PAudioExportHost.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int rate { 48000 };
constexpr std::int64_t loopFrames { 10 * rate };

class ExportRange : public PAudioExportHost {
public:
    explicit ExportRange(double seconds) : seconds(seconds) { }
    bool hasAudioToExport() const override { return true; }
    double leftLocator() const override { return 0.0; }
    double rightLocator() const override { return seconds; }
    double projectSampleRate() const override { return rate; }
    double engineSampleRate() const override { return rate; }

private:
    double seconds;
};

// The program's own environment: the engine writes the virtual busses only as it tells.
class TwoOutputs : public AGraphEnvironment {
public:
    int activeOutputCount() const override { return 2; }
    bool engineWritesBusses() const override { return true; }
};

double secondsSince(std::chrono::steady_clock::time_point began) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

void ExportAt24Bits(benchmark::State& state) {
    const double exportedSeconds = 60.0 * static_cast<double>(state.range(0));
    FInitializer::runInitializers();
    testsupport::EngineSession::Options options;
    options.blockSize = 1024;
    options.rate = rate;
    testsupport::EngineSession session(options);
    TwoOutputs environment;
    AGraphEnvironment::install(&environment);
    buildOperatorGraph();
    testsupport::MemorySource left(loopFrames, [](std::int64_t f) { return 0.5f * std::sin(f * 0.01f); });
    testsupport::MemorySource right(loopFrames, [](std::int64_t f) { return 0.25f * std::cos(f * 0.003f); });
    auto feed = std::make_unique<testsupport::StereoFeed>(left, right);
    testsupport::TemporaryFolder folder;
    ExportRange host(exportedSeconds);
    double seconds = 0.0;
    for (auto _ : state) {
        FSharedHolder<WaveBroadcastEngine> engine(new WaveBroadcastEngine);
        engine->setChannelCount(2);
        engine->setSampleSize(3);
        engine->setSampleRate(rate);
        FSharedHolder<PAudioExport> exporter(
            new PAudioExport(FNPath(folder.file("Mix.wav").c_str(), FNPath::fileKind)));
        exporter->addEngine(engine.get(), engine->getFileType());
        const auto began = std::chrono::steady_clock::now();
        if (!exporter->render(host)) state.SkipWithError("the export failed");
        seconds += secondsSince(began);
        std::filesystem::remove(folder.file("Mix.wav"));
    }
    state.counters["realtime_factor"] = exportedSeconds * static_cast<double>(state.iterations()) / seconds;
    feed.reset();
    destroyOperatorGraph();
    AGraphEnvironment::install(nullptr);
}
BENCHMARK(ExportAt24Bits)->ArgName("minutes")->Arg(1)->Arg(10)->Arg(60)->Iterations(2)->Unit(benchmark::kSecond);

void SoxTo24Bits(benchmark::State& state) {
    const double exportedSeconds = 60.0 * static_cast<double>(state.range(0));
    testsupport::TemporaryFolder folder;
    const std::string in = folder.file("in.wav");
    const std::string out = folder.file("out.wav");
    testsupport::runCommand("sox -n -r 48000 -c 2 -e float -b 32 '" + in + "' synth " +
                            std::to_string(static_cast<int>(exportedSeconds)) + " sine 440 sine 110 vol 0.5");
    double seconds = 0.0;
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        testsupport::runCommand("sox '" + in + "' -b 24 '" + out + "'");
        seconds += secondsSince(began);
        std::filesystem::remove(out);
    }
    state.counters["realtime_factor"] = exportedSeconds * static_cast<double>(state.iterations()) / seconds;
}
BENCHMARK(SoxTo24Bits)->ArgName("minutes")->Arg(1)->Arg(10)->Arg(60)->Iterations(2)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
