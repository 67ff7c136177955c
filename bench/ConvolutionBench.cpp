// "Acoustic Stamp" over ten minutes of stereo 44.1 kHz 16-bit audio with a
// one-second stereo impulse: the whole process through the process command
// (file read, convolution, edit file written), beside ffmpeg's afir filter
// reading and writing the same files; then the block convolution alone over
// the same frames in memory, for the part the transforms take.

#include "audio/PAudioClip.h"
#include "audio/PAudioProcessCommand.h"
#include "audiofile/AudioFile.h"
#include "audioprocess/analysis/PConvolution.h"
#include "audioprocess/analysis/PConvolutionProcessor.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "media/PPool.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double rate = 44100.0;
constexpr int seconds = 600;
constexpr std::int64_t frames = static_cast<std::int64_t>(rate) * seconds;

struct StampFiles {
    testsupport::TemporaryFolder folder;
    std::string source;
    std::string impulse;
    StampFiles() {
        source = folder.file("in.wav");
        impulse = folder.file("ir.wav");
        testsupport::runCommand("sox -n -r 44100 -b 16 -c 2 '" + source +
                                "' synth 600 sine 441 sine 660 vol 0.25 2>/dev/null");
        // A decaying noise burst, as a room's response looks.
        testsupport::runCommand("sox -n -r 44100 -b 16 -c 2 '" + impulse +
                                "' synth 1 whitenoise fade q 0 1 1 vol 0.1 2>/dev/null");
    }
};

PConvolution* stampWith(const std::string& impulse) {
    auto* stamp = new PConvolution;
    FSharedHolder<FNPath> path(new FNPath(impulse.c_str(), FNPath::fileKind));
    stamp->setImpulsePath(path.get());
    stamp->setMix(1.0f, 0.0f);
    stamp->setTailEnabled(false);
    stamp->setPreCrossfadeEnabled(false);
    stamp->setPostCrossfadeEnabled(false);
    PConvolutionSettings& settings = stamp->getSettings();
    settings.firstReflections = settings.afterHall = settings.reverbLength = settings.gain = 1.0;
    settings.lowBand = settings.midBand = settings.highBand = 100.0;
    settings.channelMode = PConvolutionSettings::stereoImpulse;
    return stamp;
}

void BM_StampTenMinutesStereoBesideFfmpegAfir(benchmark::State& state) {
    FInitializer::runInitializers();
    StampFiles files;
    FSharedHolder<FNPath> project(new FNPath(files.folder.getPath().c_str(), FNPath::folderKind));
    FSharedHolder<PPool> pool(new PPool(project.get()));
    pool->setProjectDirectory(project.get());
    double ffmpegSeconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        FSharedHolder<FNPath> name(new FNPath(files.source.c_str(), FNPath::fileKind));
        FSharedHolder<PAudioClip> clip(new PAudioClip(name.get()));
        clip->setPool(pool.get());
        state.ResumeTiming();
        FSharedHolder<PConvolution> stamp(stampWith(files.impulse));
        stamp->setSource(clip.get());
        stamp->setStart(0);
        stamp->setLength(frames);
        FSharedHolder<PAudioProcessCommand> command(new PAudioProcessCommand(stamp.get()));
        command->execute();
        benchmark::DoNotOptimize(clip->getFrameCount());
        state.PauseTiming();
        command.reset();
        clip.reset();
        std::filesystem::remove_all(files.folder.file("Edits"));
        std::filesystem::remove_all(files.folder.file("Images"));
        const std::string out = files.folder.file("afir.wav");
        const auto started = std::chrono::steady_clock::now();
        testsupport::runCommand("ffmpeg -nostdin -v error -y -i '" + files.source + "' -i '" + files.impulse +
                                "' -lavfi '[0:a][1:a]afir' -c:a pcm_s16le '" + out + "' 2>&1");
        ffmpegSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::filesystem::remove(out);
        state.ResumeTiming();
    }
    state.counters["realtime_factor"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["ffmpeg_afir_realtime_factor"] = benchmark::Counter(
        ffmpegSeconds > 0.0 ? seconds * static_cast<double>(state.iterations()) / ffmpegSeconds : 0.0);
}
BENCHMARK(BM_StampTenMinutesStereoBesideFfmpegAfir)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The overlap-add alone: ten minutes of stereo noise through one processor in blocks.
void BM_StampBlocksInMemory(benchmark::State& state) {
    FInitializer::runInitializers();
    StampFiles files;
    FSharedHolder<PConvolution> stamp(stampWith(files.impulse));
    FSharedHolder<FNPath> sourcePath(new FNPath(files.source.c_str(), FNPath::fileKind));
    FSharedHolder<PAudioClip> clip(new PAudioClip(sourcePath.get()));
    stamp->setSource(clip.get());
    FSharedHolder<FNPath> path(new FNPath(files.impulse.c_str(), FNPath::fileKind));
    FSharedHolder<AudioFile> impulse(new AudioFile(path.get()));
    std::mt19937 generator(1);
    std::uniform_real_distribution<float> value(-0.25f, 0.25f);
    for (auto _ : state) {
        PConvolutionProcessor processor(stamp.get(), impulse.get(), stamp->getSettings(), rate);
        if (!processor.begin()) {
            state.SkipWithError("the impulse did not load");
            return;
        }
        // The run hands the processor blocks of its own length.
        const int block = processor.getBlockSize();
        std::vector<float> pristine(static_cast<std::size_t>(block) * 2);
        for (float& sample : pristine) sample = value(generator);
        std::vector<float> samples(pristine.size());
        for (std::int64_t done = 0; done < frames; done += block) {
            // A fresh block each time (a copy is far below a transform's cost): the output fed back would grow.
            samples = pristine;
            processor.process(samples.data(), block);
            benchmark::DoNotOptimize(samples.data());
        }
    }
    state.counters["realtime_factor"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_StampBlocksInMemory)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
