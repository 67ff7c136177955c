// The Windows Media export's speed: five minutes of a stereo 44.1 kHz tone written by the
// engine at 128 kbit/s, beside ffmpeg's own wmav2 encoding of the same samples at the same
// bit rate. The figure to track is realtime_factor: seconds of audio coded per second.

#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "exportengines/WMAEngine.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int rate { 44100 };
constexpr double codedSeconds { 300.0 };
constexpr int blockFrames { 4096 };
constexpr int bitRate { 128000 };

std::vector<std::int16_t> toneSeconds(double seconds) {
    const auto frames = static_cast<std::size_t>(seconds * rate);
    std::vector<std::int16_t> samples(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        samples[2 * i] = static_cast<std::int16_t>(16000.0 * std::sin(static_cast<double>(i) * 0.0627));
        samples[2 * i + 1] = static_cast<std::int16_t>(8000.0 * std::cos(static_cast<double>(i) * 0.0157));
    }
    return samples;
}

double secondsSince(std::chrono::steady_clock::time_point began) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

// The listed position of the stereo profile of that bit rate.
int stereoProfileAt(int bits) {
    for (int i = 0; i < WMAEngine::profileCount; ++i)
        if (WMAEngine::profiles[i].bitRate == bits && std::strstr(WMAEngine::profiles[i].name, "Mono") == nullptr)
            return i;
    return -1;
}

void EngineWma128k(benchmark::State& state) {
    FInitializer::runInitializers();
    const auto samples = toneSeconds(codedSeconds);
    testsupport::TemporaryFolder folder;
    const std::string out = folder.file("Mix.wma");
    double seconds = 0.0;
    for (auto _ : state) {
        FSharedHolder<WMAEngine> engine(new WMAEngine);
        engine->listFormats();
        engine->selectFormat(stereoProfileAt(bitRate));
        FNPath path(out.c_str(), FNPath::fileKind);
        const auto began = std::chrono::steady_clock::now();
        if (!engine->openOutput(&path)) {
            state.SkipWithError("the writer did not open");
            break;
        }
        constexpr int blockBytes = blockFrames * 4;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(samples.data());
        const std::size_t total = samples.size() * 2;
        for (std::size_t at = 0; at < total; at += blockBytes) {
            const int count = static_cast<int>(std::min<std::size_t>(blockBytes, total - at));
            if (engine->writeSamples(0, count, bytes + at) != count) state.SkipWithError("a write failed");
        }
        engine->closeOutput();
        engine->commitOutput();
        seconds += secondsSince(began);
        std::filesystem::remove(out);
    }
    state.counters["realtime_factor"] = codedSeconds * static_cast<double>(state.iterations()) / seconds;
}
BENCHMARK(EngineWma128k)->Iterations(3)->Unit(benchmark::kSecond);

void FfmpegWma128k(benchmark::State& state) {
    const auto samples = toneSeconds(codedSeconds);
    testsupport::TemporaryFolder folder;
    const std::string in = folder.file("in.raw");
    const std::string out = folder.file("out.wma");
    if (FILE* file = std::fopen(in.c_str(), "wb")) {
        std::fwrite(samples.data(), sizeof(std::int16_t), samples.size(), file);
        std::fclose(file);
    }
    double seconds = 0.0;
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        testsupport::runCommand("timeout 300 ffmpeg -v error -y -f s16le -ar 44100 -ac 2 -i '" + in +
                                "' -c:a wmav2 -b:a 128k '" + out + "'");
        seconds += secondsSince(began);
        std::filesystem::remove(out);
    }
    state.counters["realtime_factor"] = codedSeconds * static_cast<double>(state.iterations()) / seconds;
}
BENCHMARK(FfmpegWma128k)->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
