// MP3 encoding speed: ten minutes of 44.1 kHz stereo 16-bit samples encoded at 128 kbit/s
// through the MP3 export engine in the export's 64 KiB blocks, at each of its three
// qualities, beside the lame program encoding the same samples from a raw file at the
// library quality each of ours stands for. The figure to track is realtime_factor:
// seconds of audio encoded per second of work.

#include "audiocodec/MP3FhEngine.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int rate { 44100 };
constexpr double encodedSeconds { 600.0 };
constexpr int blockBytes { 65536 };
constexpr const char* bitRateFormat { "128 kBit/s; 44.100 kHz; Stereo" };
// The library's qualities our 0, 1 and 2 stand for.
constexpr int lameQualities[] { 7, 5, 2 };

const std::vector<std::int16_t>& tenMinutes() {
    static const std::vector<std::int16_t> samples = [] {
        std::vector<std::int16_t> made(static_cast<std::size_t>(encodedSeconds * rate) * 2);
        for (std::size_t frame = 0; frame < made.size() / 2; ++frame) {
            const double t = static_cast<double>(frame) / rate;
            made[frame * 2] = static_cast<std::int16_t>(12000.0 * std::sin(2 * M_PI * 440.0 * t));
            made[frame * 2 + 1] = static_cast<std::int16_t>(6000.0 * std::sin(2 * M_PI * 110.0 * t));
        }
        return made;
    }();
    return samples;
}

double secondsSince(std::chrono::steady_clock::time_point began) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

void EngineEncodesTenMinutes(benchmark::State& state) {
    FInitializer::runInitializers();
    const auto& samples = tenMinutes();
    const auto* bytes = reinterpret_cast<const unsigned char*>(samples.data());
    const int total = static_cast<int>(samples.size() * sizeof(std::int16_t));
    testsupport::TemporaryFolder folder;
    const std::string path = folder.file("engine.mp3");
    FSharedHolder<FNPath> target(new FNPath(path.c_str(), FNPath::fileKind));
    double seconds = 0.0;
    for (auto _ : state) {
        FSharedHolder<MP3FhEngine> engine(new MP3FhEngine);
        engine->setSampleRate(rate);
        engine->setChannelCount(2);
        engine->setQuality(static_cast<int>(state.range(0)));
        std::vector<std::string> formats;
        engine->listFormats(formats);
        for (int i = 0; i < static_cast<int>(formats.size()); ++i)
            if (formats[i] == bitRateFormat) engine->selectFormat(i);
        const auto began = std::chrono::steady_clock::now();
        if (!engine->openOutput(target.get())) {
            state.SkipWithError("the encoder did not open");
            break;
        }
        for (int done = 0; done < total; done += blockBytes)
            engine->writeSamples(0, std::min(blockBytes, total - done), bytes + done);
        engine->closeOutput();
        engine->commitOutput();
        seconds += secondsSince(began);
        state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
        std::filesystem::remove(path);
    }
    state.counters["realtime_factor"] = encodedSeconds * static_cast<double>(state.iterations()) / seconds;
}
BENCHMARK(EngineEncodesTenMinutes)->Arg(0)->Arg(1)->Arg(2)->Iterations(2)->Unit(benchmark::kSecond);

void LameEncodesTenMinutes(benchmark::State& state) {
    const auto& samples = tenMinutes();
    testsupport::TemporaryFolder folder;
    const std::string raw = folder.file("in.raw");
    const std::string out = folder.file("lame.mp3");
    std::ofstream(raw, std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()),
               static_cast<std::streamsize>(samples.size() * sizeof(std::int16_t)));
    const std::string command = "lame --quiet -r -s 44.1 --bitwidth 16 --signed --little-endian -m j -b 128 -q " +
                                std::to_string(lameQualities[state.range(0)]) + " '" + raw + "' '" + out +
                                "' 2>/dev/null";
    double seconds = 0.0;
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        testsupport::runCommand(command);
        seconds += secondsSince(began);
        state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(out));
        std::filesystem::remove(out);
    }
    state.counters["realtime_factor"] = encodedSeconds * static_cast<double>(state.iterations()) / seconds;
}
BENCHMARK(LameEncodesTenMinutes)->Arg(0)->Arg(1)->Arg(2)->Iterations(2)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
