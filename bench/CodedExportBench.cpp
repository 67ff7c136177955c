// The coded exports' speed: one minute of six channels (tones) handed to the Dolby
// Digital and DTS export engines block by block, as the export's tap does, beside ffmpeg
// coding the same samples from a file with its ac3 and dca encoders. The figure to track
// is realtime_factor: seconds of audio coded per second of work. ffmpeg's figure includes
// its start and the reading of the 69 MB input.

#include "codedaudio/CodedExportEngine.h"
#include "codedaudio/DTSEngine.h"
#include "codedaudio/DolbyDigitalEngine.h"
#include "collect/FInitializer.h"
#include "storage/FNPath.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/AFxPluginFolders.h"
#include "zspinterfaces/AFxProbe.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int rate { 48000 };
constexpr int channels { 6 };
constexpr int seconds { 60 };
constexpr int blockFrames { 4096 };

double secondsSince(std::chrono::steady_clock::time_point began) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

// Channel c holds a tone of 220 Hz times c + 1.
std::vector<std::vector<float>> tones() {
    std::vector<std::vector<float>> planes(channels, std::vector<float>(static_cast<std::size_t>(rate) * seconds));
    for (int c = 0; c < channels; ++c)
        for (std::size_t i = 0; i < planes[c].size(); ++i)
            planes[c][i] = static_cast<float>(0.25 * std::sin(2.0 * M_PI * 220.0 * (c + 1) * i / rate));
    return planes;
}

// The plug-ins built with the program, found by a manager over a scratch data home.
struct PluginSession {
    testsupport::TemporaryFolder home;
    testsupport::EnvironmentScope data { "XDG_DATA_HOME", home.getPath().c_str() };
    testsupport::EnvironmentScope config { "XDG_CONFIG_HOME", home.getPath().c_str() };
    PluginSession() {
        FInitializer::runInitializers();
        AFxProbe::setProgram(TARVEX_PROBE_PROGRAM);
        AFxPluginFolders::setBundled(TARVEX_BUNDLED_PLUGINS);
        deleteEffectManager();
        createEffectManager(nullptr);
    }
    ~PluginSession() { deleteEffectManager(); }
};

template <typename Engine>
void exportMinute(benchmark::State& state, const char* name) {
    PluginSession session;
    const auto planes = tones();
    testsupport::TemporaryFolder folder;
    double spent = 0.0;
    for (auto _ : state) {
        FSharedHolder<Engine> engine(new Engine);
        engine->setMaxChannels(channels);
        if (!engine->initialize()) {
            state.SkipWithError("the encoder plug-in is missing");
            return;
        }
        engine->setSampleRate(rate);
        const std::string path = folder.file(name);
        const auto began = std::chrono::steady_clock::now();
        FNPath target(path.c_str(), FNPath::fileKind);
        bool written = engine->openOutput(&target);
        for (std::size_t start = 0; written && start < planes[0].size(); start += blockFrames) {
            const int count = static_cast<int>(std::min<std::size_t>(blockFrames, planes[0].size() - start));
            for (int c = 0; c < channels; ++c)
                written = engine->writeSamples(c, count * 4, planes[c].data() + start) >= 0 && written;
        }
        engine->closeOutput();
        spent += secondsSince(began);
        if (!written) state.SkipWithError("the export failed");
        state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
        std::filesystem::remove(path);
    }
    state.counters["realtime_factor"] = seconds * static_cast<double>(state.iterations()) / spent;
}

void ffmpegMinute(benchmark::State& state, const std::string& codec, const char* name) {
    const auto planes = tones();
    testsupport::TemporaryFolder folder;
    const std::string input = folder.file("in.f32");
    {
        std::vector<float> interleaved(planes[0].size() * channels);
        for (std::size_t i = 0; i < planes[0].size(); ++i)
            for (int c = 0; c < channels; ++c) interleaved[i * channels + c] = planes[c][i];
        std::FILE* file = std::fopen(input.c_str(), "wb");
        std::fwrite(interleaved.data(), sizeof(float), interleaved.size(), file);
        std::fclose(file);
    }
    const std::string output = folder.file(name);
    double spent = 0.0;
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        testsupport::runCommand("ffmpeg -v error -y -f f32le -ar 48000 -ac 6 -channel_layout 5.1 -i " + input + " " +
                                codec + " " + output);
        spent += secondsSince(began);
        state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(output));
        std::filesystem::remove(output);
    }
    state.counters["realtime_factor"] = seconds * static_cast<double>(state.iterations()) / spent;
}

void DolbyDigitalExportSixChannels(benchmark::State& state) {
    exportMinute<DolbyDigitalEngine>(state, "Mix.ac3");
}
BENCHMARK(DolbyDigitalExportSixChannels)->Iterations(3)->Unit(benchmark::kMillisecond);

void FfmpegAc3SixChannels(benchmark::State& state) {
    ffmpegMinute(state, "-c:a ac3 -b:a 384k", "out.ac3");
}
BENCHMARK(FfmpegAc3SixChannels)->Iterations(3)->Unit(benchmark::kMillisecond);

void DtsExportSixChannels(benchmark::State& state) {
    exportMinute<DTSEngine>(state, "Mix.dts");
}
BENCHMARK(DtsExportSixChannels)->Iterations(3)->Unit(benchmark::kMillisecond);

void FfmpegDcaSixChannels(benchmark::State& state) {
    ffmpegMinute(state, "-c:a dca -strict -2 -b:a 1411200", "out.dts");
}
BENCHMARK(FfmpegDcaSixChannels)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
