// Waveform overviews: the peaks of one hour of 16-bit stereo audio, built from
// a WAVE file through an accessor as views have them built, in MB/s of audio
// read, beside `sox f.wav -n stat` reading the same file, and the peak kernel
// alone over samples in memory; and the pairs of one record block as a
// recording computes them.

#include "audiofile/AudioFile.h"
#include "audiofile/AudioImage.h"
#include "audiofile/AudioPeakKernels.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "storage/FNPath.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t hourFrames = 44100LL * 3600;
constexpr int channels = 2;
constexpr std::int64_t imageFrameBytes = 2 * channels;
constexpr std::int64_t writeFrames = 1 << 20;
constexpr std::int64_t kernelFrames = 1 << 16;
constexpr const char* hourFileName = "tarvex-peak-bench-hour.wav";

// A changing signal, so no run is flat.
void fillSignal(std::vector<std::int16_t>& samples, std::int64_t firstFrame) {
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] =
            static_cast<std::int16_t>((firstFrame * channels + static_cast<std::int64_t>(i)) * 2654435761LL >> 7);
}

// One hour of 16-bit stereo at 44.1 kHz in the temporary folder, written once.
const std::string& hourFile() {
    static const std::string path = [] {
        FInitializer::runInitializers();
        const std::string file = (std::filesystem::temp_directory_path() / hourFileName).string();
        FSharedHolder<FNPath> where(new FNPath(file.c_str(), FNPath::fileKind));
        FSharedHolder<AudioFile> audio(new AudioFile(where.get()));
        audio->setChannelCount(channels);
        audio->setBitsPerSample(16);
        audio->setSampleRate(44100.0f);
        if (!audio->create()) std::abort();
        std::vector<std::int16_t> block(static_cast<std::size_t>(writeFrames * channels));
        for (std::int64_t at = 0; at < hourFrames; at += writeFrames) {
            const std::int64_t count = std::min(writeFrames, hourFrames - at);
            fillSignal(block, at);
            if (audio->writeFrames(count, block.data()) != count) std::abort();
        }
        if (!audio->close()) std::abort();
        std::atexit([] { std::filesystem::remove(std::filesystem::temp_directory_path() / hourFileName); });
        return file;
    }();
    return path;
}

void reportHour(benchmark::State& state) {
    state.SetBytesProcessed(state.iterations() * hourFrames * imageFrameBytes);
}

void BM_PeaksOfOneHourStereo(benchmark::State& state) {
    FSharedHolder<FNPath> where(new FNPath(hourFile().c_str(), FNPath::fileKind));
    FSharedHolder<AudioFile> audio(new AudioFile(where.get()));
    for (auto _ : state) {
        AudioImage image(audio.get(), nullptr, false);
        if (!image.build(0, 0) || image.isOutOfDate()) state.SkipWithError("the build failed");
    }
    reportHour(state);
}
BENCHMARK(BM_PeaksOfOneHourStereo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The reference: sox reading the same hour and computing its statistics.
void BM_SoxStatOfOneHour(benchmark::State& state) {
    const std::string command = "sox '" + hourFile() + "' -n stat 2>/dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("sox could not read the file");
    reportHour(state);
}
// sox runs as a child process: its time is only seen on the wall clock.
BENCHMARK(BM_SoxStatOfOneHour)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_PeakKernelStereo(benchmark::State& state) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(kernelFrames * channels));
    fillSignal(samples, 0);
    std::vector<std::uint8_t> pairs(
        static_cast<std::size_t>(2 * channels * (kernelFrames / AudioImage::framesPerPeak)));
    for (auto _ : state) {
        AudioPeakKernels::scanPeaks(samples.data(), channels, kernelFrames, AudioImage::framesPerPeak, pairs.data());
        benchmark::DoNotOptimize(pairs.data());
    }
    state.SetBytesProcessed(state.iterations() * kernelFrames * imageFrameBytes);
}
BENCHMARK(BM_PeakKernelStereo);

// While recording: the pairs of one record block of 512 float stereo frames, as
// the recorder computes them from the bytes written, beside the 16-bit kernel
// over a block of the same frames and a plain copy of the float block.
constexpr int recordBlockFrames = 512;

std::vector<float> recordBlock() {
    std::vector<std::int16_t> integers(static_cast<std::size_t>(recordBlockFrames * channels));
    fillSignal(integers, 0);
    std::vector<float> block(integers.size());
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<float>(integers[i]) / 32768.0f;
    return block;
}

void BM_RecordPeakPairsFloatStereoBlock(benchmark::State& state) {
    const std::vector<float> block = recordBlock();
    const AudioPeakKernels::SampleLayout layout { channels, 32, 2, false };
    std::vector<std::uint8_t> pairs(static_cast<std::size_t>(2 * channels * (recordBlockFrames / 256 + 1)));
    float positive[channels] = {};
    float negative[channels] = {};
    int framesInPeak = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(AudioPeakKernels::computePeakPairs(reinterpret_cast<const std::uint8_t*>(block.data()),
                                                                    recordBlockFrames, layout, pairs.data(), positive,
                                                                    negative, framesInPeak, AudioImage::framesPerPeak));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * recordBlockFrames * channels * 4);
}
BENCHMARK(BM_RecordPeakPairsFloatStereoBlock)->Unit(benchmark::kNanosecond);

void BM_ScanPeaks16BitStereoBlock(benchmark::State& state) {
    std::vector<std::int16_t> block(static_cast<std::size_t>(recordBlockFrames * channels));
    fillSignal(block, 0);
    std::vector<std::uint8_t> pairs(static_cast<std::size_t>(2 * channels * (recordBlockFrames / 256)));
    for (auto _ : state) {
        AudioPeakKernels::scanPeaks(block.data(), channels, recordBlockFrames, AudioImage::framesPerPeak, pairs.data());
        benchmark::DoNotOptimize(pairs.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * recordBlockFrames * channels * 2);
}
BENCHMARK(BM_ScanPeaks16BitStereoBlock)->Unit(benchmark::kNanosecond);

// The floor: copying the float block's bytes once.
void BM_CopyFloatStereoBlock(benchmark::State& state) {
    const std::vector<float> block = recordBlock();
    std::vector<float> copy(block.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), block.data(), block.size() * sizeof(float));
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * recordBlockFrames * channels * 4);
}
BENCHMARK(BM_CopyFloatStereoBlock)->Unit(benchmark::kNanosecond);

}  // namespace
