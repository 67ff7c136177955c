// The audio file layer's hot paths: the conversion kernels in nanoseconds per
// sample, the rate converter as a multiple of real time, and reading a WAVE
// file through a cluster of 200 segments in MB/s, beside reading the same file
// straight through an accessor and beside `sox x.wav -n` decoding it.

#include "audiofile/ALSampleRateConverter.h"
#include "audiofile/AudioAccessor.h"
#include "audiofile/AudioCluster.h"
#include "audiofile/AudioFile.h"
#include "audiofile/AudioSampleKernels.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "storage/FNPath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using AudioSampleKernels::Kind;

constexpr std::int64_t kernelSamples = 1 << 16;
constexpr double rate = 44100.0;
constexpr int fileSeconds = 60;
constexpr std::int64_t fileFrames = static_cast<std::int64_t>(rate) * fileSeconds;
constexpr int segments = 200;
constexpr std::int64_t readFrames = 4096;
constexpr int frameBytes = 4;  // 16-bit stereo

void reportPerSample(benchmark::State& state, std::int64_t samples) {
    state.SetItemsProcessed(state.iterations() * samples);
    state.counters["ns_per_sample"] =
        benchmark::Counter(static_cast<double>(samples) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void kernel(benchmark::State& state, Kind from, Kind to) {
    std::vector<std::uint8_t> source(static_cast<std::size_t>(kernelSamples * 4), 0x35);
    std::vector<std::uint8_t> target(static_cast<std::size_t>(kernelSamples * 4));
    if (from == Kind::f32) {
        auto* floats = reinterpret_cast<float*>(source.data());
        for (std::int64_t i = 0; i < kernelSamples; ++i) floats[i] = std::sin(0.001f * static_cast<float>(i));
    }
    for (auto _ : state) {
        AudioSampleKernels::convertSamples(from, source.data(), to, target.data(), kernelSamples);
        benchmark::DoNotOptimize(target.data());
    }
    reportPerSample(state, kernelSamples);
}

void BM_KernelS16ToFloat(benchmark::State& state) {
    kernel(state, Kind::s16, Kind::f32);
}
void BM_KernelFloatToS16(benchmark::State& state) {
    kernel(state, Kind::f32, Kind::s16);
}
void BM_KernelS24ToFloat(benchmark::State& state) {
    kernel(state, Kind::s24, Kind::f32);
}
void BM_KernelFloatToS24(benchmark::State& state) {
    kernel(state, Kind::f32, Kind::s24);
}
BENCHMARK(BM_KernelS16ToFloat);
BENCHMARK(BM_KernelFloatToS16);
BENCHMARK(BM_KernelS24ToFloat);
BENCHMARK(BM_KernelFloatToS24);

// Six channels averaged into two, per source sample.
void BM_KernelSixToTwoChannels(benchmark::State& state) {
    const std::int64_t frames = kernelSamples / 6;
    std::vector<std::int16_t> source(static_cast<std::size_t>(frames * 6), 1234);
    std::vector<std::int16_t> target(static_cast<std::size_t>(frames * 2));
    for (auto _ : state) {
        AudioSampleKernels::convertChannels(source.data(), 6, target.data(), 2, 16, 1, frames);
        benchmark::DoNotOptimize(target.data());
    }
    reportPerSample(state, frames * 6);
}
BENCHMARK(BM_KernelSixToTwoChannels);

// Stereo floats from 44.1 to 48 kHz; realtime is seconds of audio per second.
void resample(benchmark::State& state, int quality) {
    constexpr std::int64_t block = 4096;
    ALSampleRateConverter converter(2, rate, 48000.0, quality);
    std::vector<float> input(static_cast<std::size_t>(block * 2));
    for (std::size_t i = 0; i < input.size(); ++i) input[i] = std::sin(0.01f * static_cast<float>(i));
    std::vector<float> output(static_cast<std::size_t>(srcOutputFrameCount(block, rate, 48000.0, true) * 2));
    for (auto _ : state) benchmark::DoNotOptimize(converter.processFloat(input.data(), output.data(), block, 2, false));
    state.counters["realtime"] =
        benchmark::Counter(static_cast<double>(block) / rate, benchmark::Counter::kIsIterationInvariantRate);
}
void BM_ResampleLinear(benchmark::State& state) {
    resample(state, ALSampleRateConverter::linearQuality);
}
void BM_ResampleSinc(benchmark::State& state) {
    resample(state, ALSampleRateConverter::sincQuality);
}
BENCHMARK(BM_ResampleLinear);
BENCHMARK(BM_ResampleSinc);

// A minute of 16-bit stereo in the temporary folder, written once.
const std::string& benchFile() {
    static const std::string path = [] {
        FInitializer::runInitializers();
        const std::string file = (std::filesystem::temp_directory_path() / "tarvex-audiofile-bench.wav").string();
        FSharedHolder<FNPath> where(new FNPath(file.c_str(), FNPath::fileKind));
        FSharedHolder<AudioFile> audio(new AudioFile(where.get()));
        audio->setChannelCount(2);
        audio->setBitsPerSample(16);
        audio->setSampleRate(static_cast<float>(rate));
        std::vector<std::int16_t> frames(static_cast<std::size_t>(fileFrames * 2));
        for (std::size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<std::int16_t>(i * 31);
        if (!audio->create() || audio->writeFrames(fileFrames, frames.data()) != fileFrames || !audio->close())
            std::abort();
        std::atexit(
            [] { std::filesystem::remove(std::filesystem::temp_directory_path() / "tarvex-audiofile-bench.wav"); });
        return file;
    }();
    return path;
}

void reportMegabytes(benchmark::State& state) {
    state.SetBytesProcessed(state.iterations() * fileFrames * frameBytes);
}

void BM_ReadFileThroughAccessor(benchmark::State& state) {
    FSharedHolder<FNPath> where(new FNPath(benchFile().c_str(), FNPath::fileKind));
    FSharedHolder<AudioFile> audio(new AudioFile(where.get()));
    std::vector<std::uint8_t> block(static_cast<std::size_t>(readFrames * frameBytes));
    for (auto _ : state) {
        AudioAccessor accessor(audio.get(), 0, false);
        while (accessor.readFrames(readFrames, block.data()) > 0) { }
    }
    reportMegabytes(state);
}
BENCHMARK(BM_ReadFileThroughAccessor)->Unit(benchmark::kMillisecond)->UseRealTime();

// The file's pieces in reverse order, so that no two neighbours merge.
void BM_ReadClusterOf200Segments(benchmark::State& state) {
    FSharedHolder<FNPath> where(new FNPath(benchFile().c_str(), FNPath::fileKind));
    FSharedHolder<AudioCluster> whole(new AudioCluster(where.get()));
    FSharedHolder<AudioCluster> cluster(new AudioCluster(whole->getFirstStream()));
    cluster->removeRange(0, fileFrames);
    const std::int64_t piece = fileFrames / segments;
    for (int i = 0; i < segments; ++i) {
        FSharedHolder<AudioCluster> part(whole->createSubCluster((segments - 1 - i) * piece, piece));
        cluster->insertRange(i * piece, piece, part.get());
    }
    if (cluster->getSegmentCount() != segments) state.SkipWithError("the pieces merged");
    cluster->open(AudioStream::openRead);
    std::vector<std::uint8_t> block(static_cast<std::size_t>(readFrames * frameBytes));
    const std::int64_t length = cluster->getLength();
    for (auto _ : state) {
        cluster->seek(0);
        for (std::int64_t at = 0; at < length; at += readFrames)
            cluster->readFrames(std::min(readFrames, length - at), block.data());
    }
    cluster->close();
    reportMegabytes(state);
}
BENCHMARK(BM_ReadClusterOf200Segments)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: sox reading and decoding the same file to nothing.
void BM_SoxReadsTheFile(benchmark::State& state) {
    const std::string command = "sox '" + benchFile() + "' -n";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("sox could not read the file");
    reportMegabytes(state);
}
// sox runs as a child process: its time is only seen on the wall clock.
BENCHMARK(BM_SoxReadsTheFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
