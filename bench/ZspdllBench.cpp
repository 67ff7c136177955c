// The audio engine's block core: 256 mono channels, each with its four-band equaliser on
// and two sends, at 48 kHz in 128-frame blocks.
//
// BlockRender streams the channels from one float block in memory and times the render
// alone. BlockRenderAndDecode streams them from 256 files of 24-bit samples and times
// everything the driving thread does per block: the streaming side (feeder, reads,
// decoding into the rings) and the render.
//
// The figures to track are realtime_fraction, the share of one block's duration that the
// work takes on one core, and ratio_to_memcpy: that time over the time memcpy takes to
// copy the bytes the work must at least touch once (the physical limit): the channels'
// float samples of a block, and for decoding also their stored bytes. median_block_fraction
// is the median block's share, which a busy machine's preemptions leave out (and with them,
// when decoding, the blocks that read a file). Each runs on the
// AVX-512 kernels (kernels:2, which the processor chooses where it has them), on AVX2 with
// FMA (kernels:1) and on the portable baseline (kernels:0) that older machines run.
//
// BlockRenderWithout is BlockRender on AVX2 with one part of the work left out at a time;
// what each costs a block is its median_block_us under that of without:0.
//
// EqualiserLanes times the equalisers' kernel alone over the blocks of 256 channels in the
// caches, beside recursion_floor_us: the chain of dependent operations its recursions wait
// for, the least any kernel rounding as it does could take with four bands side by side.
//
// BlockRenderThreaded is BlockRender in 1024-frame blocks on the kernels the processor
// chooses, with the strips shared among threads beside the audio thread (threaded:1, the
// Expert Options' "Multi Processing") and without (threaded:0); its threads counter says how
// many shared the block.
//
// ResampleStereo converts ten minutes of a 48 kHz stereo sine to 44.1 kHz through the
// streaming side's band-limited kernel, both channels in one pass, in the chunks the
// streaming thread reads;
// SoxResampleStereo times `sox in.wav -r 44100 out.wav` on the same ten minutes beside it.
// realtime_factor is the audio's duration over the time taken.

#include "bench/LoopedSegments.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/engine/MemorySource.h"
#include "zspdll/CacheLines.h"
#include "zspdll/Engine.h"
#include "zspdll/EngineClock.h"
#include "zspdll/NullDriver.h"
#include "zspdll/Resampler.h"
#include "zspdll/SampleKernels.h"
#include "zspdll/Streamer.h"
#include "zspdll/StripWorkers.h"
#include "zspdll/VE.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int channels = 256;
constexpr int rate = 48000;
constexpr int blockFrames = 128;
constexpr double blockSeconds = static_cast<double>(blockFrames) / rate;
// Sharing a block's strips among threads pays where a block holds much work: large blocks.
constexpr int sharedBlockFrames = 1024;
constexpr std::int64_t sourceFrames = rate;
constexpr int storedBytes = 3;
constexpr int memcpyPasses = 2000;
// Enough blocks for a steady median; reserved before timing starts.
constexpr std::size_t keptBlockTimes = 1 << 20;

std::unique_ptr<testsupport::MemorySource> memorySource;
std::unique_ptr<testsupport::TemporaryFolder> fileFolder;
std::vector<std::string> filePaths;

float noise(std::uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
}

int feedMemory(std::int64_t first, std::int64_t end, int channel) {
    memorySource->appendLooped(channel, first, end, channel * bench::channelStagger);
    return 1;
}

int feedFiles(std::int64_t first, std::int64_t end, int channel) {
    bench::appendLoopedSegments(filePaths[channel].c_str(), channel, first, end, sourceFrames, storedBytes);
    return 1;
}

void makeMemorySource() {
    std::uint32_t seed = 12345;
    memorySource =
        std::make_unique<testsupport::MemorySource>(sourceFrames, [&seed](std::int64_t) { return noise(seed); });
}

void makeFiles() {
    fileFolder = std::make_unique<testsupport::TemporaryFolder>();
    std::vector<char> bytes(sourceFrames * storedBytes);
    filePaths.clear();
    for (int c = 0; c < channels; ++c) {
        std::uint32_t seed = 777u + c;
        for (std::int64_t i = 0; i < sourceFrames; ++i) {
            const std::int32_t value = static_cast<std::int32_t>(std::lround(noise(seed) * 8388607.0));
            for (int b = 0; b < storedBytes; ++b) bytes[i * storedBytes + b] = static_cast<char>(value >> (8 * b));
        }
        filePaths.push_back(fileFolder->file("track" + std::to_string(c) + ".raw"));
        std::ofstream(filePaths.back(), std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
}

void removeFiles() {
    filePaths.clear();
    fileFolder.reset();
}

// The kernels of the benchmark's argument, or false (with the reason given) when the
// processor lacks them.
bool choosePath(benchmark::State& state) {
    using Path = zsp::SampleKernels::Path;
    const Path path = state.range(0) == 2 ? Path::Avx512 : state.range(0) == 1 ? Path::Avx2Fma : Path::Baseline;
    if (zsp::SampleKernels::choosePath(path)) return true;
    state.SkipWithError(path == Path::Avx512 ? "the processor has no AVX-512" : "the processor has no AVX2 and FMA");
    return false;
}

// What a render leaves out, to show what each part of it costs.
struct LeftOut {
    bool equalisers { false };
    bool sends { false };
};

void openEngine(VE_Feeder feeder, int frames = blockFrames, LeftOut out = {}) {
    zsp::NullDriver::Settings settings;
    settings.stepMode = true;
    settings.blockSize = frames;
    settings.outputPorts = 8;
    zsp::NullDriver::configure(settings);
    VE_setQORNDriver("Null", 0);
    VE_setSampleRate(rate);
    VE_OpenBlock block;
    block.channels = channels;
    block.diskBuffers = 2 * channels;
    block.diskBufferSize = 65536;
    VE_open(&block);
    VE_install_feeder(feeder);
    for (int c = 0; c < channels; ++c) {
        VE_setParam(c, VE_ParamGains, 6000 + c * 10, 9000 - c * 10, 0);
        for (int band = 0; band < 4; ++band) {
            VE_setParam(c, VE_ParamEqEnable, out.equalisers ? 0 : 1, 0, band);
            VE_setParam(c, VE_ParamEqGain, 12000 + band * 3000, 0, band);
            VE_setParam(c, VE_ParamEqFrequency, 2000 + band * 6000, 0, band);
        }
        for (int send = 0; send < 2; ++send) {
            VE_setParam(c, VE_ParamSendEnable, out.sends ? 0 : 1, 0, send);
            VE_setParam(c, VE_ParamSendLevel, 20000, 0, send);
        }
        VE_setChannelBus(c, (c % 4) * 2);
    }
    VE_posit(0);
    VE_startNow();
}

void closeEngine() {
    VE_install_feeder(nullptr);
    VE_close();
}

// Seconds memcpy takes to copy bytes once, between buffers that stay in the caches and
// start on cache lines as the engine's block buffers do. Where they start matters: two
// buffers whose starts differ by 16 bytes past a line (as two allocations may, by where
// the earlier work left the heap) copy many times slower by the string instruction the
// C library takes for large copies.
double memcpySeconds(std::size_t bytes) {
    std::vector<float> fromStorage(bytes / sizeof(float) + 2 * zsp::cacheLineFloats, 1.0f);
    std::vector<float> toStorage(bytes / sizeof(float) + 2 * zsp::cacheLineFloats, 0.0f);
    float* from = zsp::alignedToCacheLine(fromStorage.data());
    float* to = zsp::alignedToCacheLine(toStorage.data());
    for (int warm = 0; warm < 10; ++warm) std::memcpy(to, from, bytes);
    const double began = zsp::EngineClock::nowNanoseconds();
    for (int pass = 0; pass < memcpyPasses; ++pass) {
        std::memcpy(to, from, bytes);
        benchmark::DoNotOptimize(to);
        benchmark::ClobberMemory();
    }
    return (zsp::EngineClock::nowNanoseconds() - began) * 1e-9 / memcpyPasses;
}

// On a shared machine a block now and then loses its processor for a while; the median
// block shows the work without those.
double median(std::vector<double>& values) {
    if (values.empty()) return 0.0;
    auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

void report(benchmark::State& state, double seconds, std::int64_t blocks, std::size_t bytesPerBlock,
            std::vector<double>& blockTimes, double blockSeconds = ::blockSeconds) {
    const double perBlock = seconds / std::max<std::int64_t>(blocks, 1);
    const double copy = memcpySeconds(bytesPerBlock);
    state.counters["realtime_fraction"] = perBlock / blockSeconds;
    state.counters["median_block_fraction"] = median(blockTimes) / blockSeconds;
    state.counters["memcpy_fraction"] = copy / blockSeconds;
    state.counters["ratio_to_memcpy"] = perBlock / copy;
    state.counters["channels"] = channels;
}

constexpr std::size_t floatBytes = static_cast<std::size_t>(channels) * blockFrames * sizeof(float);

// Renders one block an iteration on the opened engine, timed by the engine's own block load,
// then closes it and reports; gives the blocks' times for figures of the caller's own.
std::vector<double> renderTimedBlocks(benchmark::State& state) {
    zsp::NullDriver* driver = zsp::NullDriver::current();
    driver->renderBlocks(64, false);
    double seconds = 0.0;
    std::int64_t blocks = 0;
    std::vector<double> blockTimes;
    blockTimes.reserve(keptBlockTimes);
    for (auto _ : state) {
        driver->renderBlocks(1, false);
        const double rendered = zsp::Engine::instance().core().lastBlockLoad() * blockSeconds;
        state.SetIterationTime(rendered);
        seconds += rendered;
        ++blocks;
        if (blockTimes.size() < keptBlockTimes) blockTimes.push_back(rendered);
    }
    closeEngine();
    report(state, seconds, blocks, floatBytes, blockTimes);
    return blockTimes;
}

void BlockRender(benchmark::State& state) {
    if (!choosePath(state)) return;
    makeMemorySource();
    openEngine(feedMemory);
    renderTimedBlocks(state);
}

// BlockRender on AVX2 with one part left out: nothing (without:0), the equalisers (1) or the
// sends (2). The difference to without:0 is what the part costs a block.
void BlockRenderWithout(benchmark::State& state) {
    if (!zsp::SampleKernels::choosePath(zsp::SampleKernels::Path::Avx2Fma)) {
        state.SkipWithError("the processor has no AVX2 and FMA");
        return;
    }
    const int part = static_cast<int>(state.range(0));
    makeMemorySource();
    LeftOut out;
    out.equalisers = part == 1;
    out.sends = part == 2;
    openEngine(feedMemory, blockFrames, out);
    std::vector<double> blockTimes = renderTimedBlocks(state);
    state.counters["median_block_us"] = median(blockTimes) * 1e6;
}

void BlockRenderThreaded(benchmark::State& state) {
    zsp::SampleKernels::choosePath(zsp::SampleKernels::Path::Avx512) ||
        zsp::SampleKernels::choosePath(zsp::SampleKernels::Path::Avx2Fma) ||
        zsp::SampleKernels::choosePath(zsp::SampleKernels::Path::Baseline);
    makeMemorySource();
    openEngine(feedMemory, sharedBlockFrames);
    const int threaded = VE_enableThreadedProcessing(static_cast<int>(state.range(0)));
    constexpr double seconds = static_cast<double>(sharedBlockFrames) / rate;
    zsp::NullDriver* driver = zsp::NullDriver::current();
    driver->renderBlocks(64, false);
    double total = 0.0;
    std::int64_t blocks = 0;
    std::vector<double> blockTimes;
    blockTimes.reserve(keptBlockTimes);
    for (auto _ : state) {
        driver->renderBlocks(1, false);
        const double rendered = zsp::Engine::instance().core().lastBlockLoad() * seconds;
        state.SetIterationTime(rendered);
        total += rendered;
        ++blocks;
        if (blockTimes.size() < keptBlockTimes) blockTimes.push_back(rendered);
    }
    VE_enableThreadedProcessing(0);
    closeEngine();
    report(state, total, blocks, static_cast<std::size_t>(channels) * sharedBlockFrames * sizeof(float), blockTimes,
           seconds);
    state.counters["threads"] =
        threaded > 0 ? std::min<int>(std::thread::hardware_concurrency(), zsp::StripWorkers::mostThreads + 1) : 1;
    state.counters["block_frames"] = sharedBlockFrames;
}
void BlockRenderAndDecode(benchmark::State& state) {
    if (!choosePath(state)) return;
    makeFiles();
    openEngine(feedFiles);
    zsp::NullDriver* driver = zsp::NullDriver::current();
    driver->renderBlocks(64, false);
    double seconds = 0.0;
    std::int64_t blocks = 0;
    std::vector<double> blockTimes;
    blockTimes.reserve(keptBlockTimes);
    for (auto _ : state) {
        const double began = zsp::EngineClock::nowNanoseconds();
        driver->renderBlocks(1, false);
        const double spent = (zsp::EngineClock::nowNanoseconds() - began) * 1e-9;
        state.SetIterationTime(spent);
        seconds += spent;
        ++blocks;
        if (blockTimes.size() < keptBlockTimes) blockTimes.push_back(spent);
    }
    closeEngine();
    removeFiles();
    report(state, seconds, blocks, floatBytes + static_cast<std::size_t>(channels) * blockFrames * storedBytes,
           blockTimes);
}

// The four dependent operations each step of one band's recursion waits for (y from s1, a1
// times y, b1 x less that, plus s2), for every step of every pass of eight lanes the
// equalisers of 256 channels take in a block: one chain, the time no ordering of the
// same arithmetic gets under where four bands run side by side.
// The chain alone: its values live in registers across the loop.
[[gnu::noinline]] float recursionChain(int steps, float a, float b) {
    float y = 0.5f;
    float s = 0.25f;
    for (int n = 0; n < steps; ++n) {
        y = y + s;
        __asm__("" : "+x"(y));
        float t = a * y;
        __asm__("" : "+x"(t));
        t = b - t;
        __asm__("" : "+x"(t));
        s = t + b;
        __asm__("" : "+x"(s));
    }
    return y;
}

double recursionFloorSeconds() {
    constexpr int passes = channels / 8;
    constexpr int steps = blockFrames + zsp::SampleKernels::BiquadLanes::bands - 1;
    double best = 1e9;
    for (int round = 0; round < 200; ++round) {
        const double began = zsp::EngineClock::nowNanoseconds();
        benchmark::DoNotOptimize(recursionChain(passes * steps, 0.999f, 1e-3f));
        best = std::min(best, (zsp::EngineClock::nowNanoseconds() - began) * 1e-9);
    }
    return best;
}

// The equalisers' kernel alone on the blocks of 256 channels (four bands each), in the
// caches: block_us beside recursion_floor_us, the dependent chain its recursions wait for.
void EqualiserLanes(benchmark::State& state) {
    if (!choosePath(state)) return;
    using Lanes = zsp::SampleKernels::BiquadLanes;
    constexpr int groups = channels / Lanes::width;
    std::vector<float> storage(static_cast<std::size_t>(channels) * blockFrames + zsp::cacheLineFloats);
    float* samples = zsp::alignedToCacheLine(storage.data());
    std::uint32_t seed = 4242;
    for (int i = 0; i < channels * blockFrames; ++i) samples[i] = noise(seed);
    std::vector<Lanes> lanes(groups);
    for (int g = 0; g < groups; ++g)
        for (int band = 0; band < Lanes::bands; ++band)
            for (int lane = 0; lane < Lanes::width; ++lane) {
                // A gentle peak per band, stable, so that the samples stay in range block after block.
                lanes[g].b0[band][lane] = 1.02f;
                lanes[g].b1[band][lane] = -1.9f + 0.01f * band;
                lanes[g].b2[band][lane] = 0.91f;
                lanes[g].a1[band][lane] = -1.9f + 0.01f * band;
                lanes[g].a2[band][lane] = 0.93f;
                lanes[g].channel[lane] = samples + static_cast<std::ptrdiff_t>(g * Lanes::width + lane) * blockFrames;
            }
    std::vector<double> blockTimes;
    blockTimes.reserve(keptBlockTimes);
    for (auto _ : state) {
        const double began = zsp::EngineClock::nowNanoseconds();
        for (Lanes& group : lanes) zsp::SampleKernels::runBiquadLanes(group, 0, blockFrames);
        const double spent = (zsp::EngineClock::nowNanoseconds() - began) * 1e-9;
        state.SetIterationTime(spent);
        if (blockTimes.size() < keptBlockTimes) blockTimes.push_back(spent);
    }
    benchmark::DoNotOptimize(samples);
    state.counters["block_us"] = median(blockTimes) * 1e6;
    state.counters["recursion_floor_us"] = recursionFloorSeconds() * 1e6;
}

constexpr int resampleSeconds = 600;
constexpr int resampleFrom = 48000;
constexpr int resampleTo = 44100;

void ResampleStereo(benchmark::State& state) {
    const std::size_t sourceFrames = static_cast<std::size_t>(resampleSeconds) * resampleFrom;
    std::vector<float> left(sourceFrames);
    std::vector<float> right(sourceFrames);
    const double pi = std::acos(-1.0);
    for (std::size_t k = 0; k < sourceFrames; ++k) {
        left[k] = static_cast<float>(0.5 * std::sin(2 * pi * 1000.0 * static_cast<double>(k) / resampleFrom));
        right[k] = static_cast<float>(0.5 * std::sin(2 * pi * 1500.0 * static_cast<double>(k) / resampleFrom));
    }
    const double step = static_cast<double>(resampleFrom) / resampleTo;
    const int chunk = zsp::Streamer::chunkFrames;
    const auto outFrames = static_cast<std::int64_t>(static_cast<double>(sourceFrames - 1) / step);
    std::vector<float> outLeft(static_cast<std::size_t>(chunk));
    std::vector<float> outRight(static_cast<std::size_t>(chunk));
    zsp::Resampler resampler;
    resampler.prepare(step);
    for (auto _ : state) {
        for (std::int64_t first = 0; first < outFrames; first += chunk) {
            const int frames = static_cast<int>(std::min<std::int64_t>(chunk, outFrames - first));
            resampler.run(left.data(), right.data(), static_cast<int>(sourceFrames), static_cast<double>(first) * step,
                          outLeft.data(), outRight.data(), frames);
            benchmark::DoNotOptimize(outLeft.data());
            benchmark::DoNotOptimize(outRight.data());
        }
    }
    state.counters["realtime_factor"] = benchmark::Counter(
        static_cast<double>(resampleSeconds) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void SoxResampleStereo(benchmark::State& state) {
    testsupport::TemporaryFolder folder;
    const std::string in = folder.file("in.wav");
    const std::string out = folder.file("out.wav");
    const std::string make = "sox -n -r " + std::to_string(resampleFrom) + " -b 16 -c 2 '" + in + "' synth " +
                             std::to_string(resampleSeconds) + " sine 1000 sine 1500 gain -6";
    if (std::system(make.c_str()) != 0) {
        state.SkipWithError("sox could not make the input");
        return;
    }
    const std::string convert = "sox '" + in + "' -r " + std::to_string(resampleTo) + " '" + out + "'";
    for (auto _ : state) {
        if (std::system(convert.c_str()) != 0) state.SkipWithError("sox failed");
    }
    state.counters["realtime_factor"] = benchmark::Counter(
        static_cast<double>(resampleSeconds) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BlockRender)
    ->ArgName("kernels")
    ->Arg(2)
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);
BENCHMARK(BlockRenderWithout)
    ->ArgName("without")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);
BENCHMARK(EqualiserLanes)
    ->ArgName("kernels")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);
BENCHMARK(BlockRenderThreaded)
    ->ArgName("threaded")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);
BENCHMARK(BlockRenderAndDecode)
    ->ArgName("kernels")
    ->Arg(2)
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

BENCHMARK(ResampleStereo)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK(SoxResampleStereo)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->UseRealTime();

BENCHMARK_MAIN();
