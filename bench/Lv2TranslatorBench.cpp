// Foreign plug-ins' speed: ten minutes of a mono 48 kHz tone through eg-amp at -6 dB, run
// by the translator "ZSPDX.so" in blocks of 512 frames as the mixer runs an effect, beside
// the same plug-in run straight through the LV2 host layer (the translator's cost), lv2apply
// on a file of the same samples (its figure includes its start and the file's reading and
// writing) and a memcpy of the samples (the floor). The figure to track is realtime_factor:
// seconds of audio per second of work.

#include "platform/lv2/Lv2Catalog.h"
#include "platform/lv2/Lv2ClassId.h"
#include "platform/lv2/Lv2Instance.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "zspdll/ZspEffect.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <vector>

namespace {

constexpr int rate { 48000 };
constexpr int seconds { 600 };
constexpr int blockFrames { 512 };
constexpr const char* ampUri { "http://lv2plug.in/plugins/eg-amp" };
constexpr float minusSixDb { (-6.0f + 90.0f) / 114.0f };

using TranslatorEntry = ZspEffect* (*)(ZspHostCallback host, const void* classId);

double secondsSince(std::chrono::steady_clock::time_point began) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

std::vector<float> tone() {
    std::vector<float> samples(static_cast<std::size_t>(rate) * seconds);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / rate));
    return samples;
}

intptr_t benchHost(ZspEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == ZspHostSampleRate ? rate : opcode == ZspHostBlockSize ? blockFrames : 0;
}

void report(benchmark::State& state, double spent) {
    state.counters["realtime_factor"] = seconds * static_cast<double>(state.iterations()) / spent;
}

void TranslatorAmpTenMinutes(benchmark::State& state) {
    testsupport::EnvironmentScope path("LV2_PATH", "/usr/lib/lv2");
    void* library = dlopen(TARVEX_TRANSLATOR_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return state.SkipWithError("the translator does not load");
    const auto entry = reinterpret_cast<TranslatorEntry>(dlsym(library, ZSP_ENTRY_NAME));
    const Lv2ClassId classId = Lv2ClassId::fromUri(ampUri);
    ZspEffect* amp = entry != nullptr ? entry(benchHost, &classId) : nullptr;
    if (amp == nullptr) return state.SkipWithError("eg-amp is not installed");
    amp->dispatcher(amp, ZspOpSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    amp->dispatcher(amp, ZspOpSetBlockSize, 0, blockFrames, nullptr, 0.0f);
    amp->dispatcher(amp, ZspOpOpen, 0, 0, nullptr, 0.0f);
    amp->dispatcher(amp, ZspOpSwitch, 0, 1, nullptr, 0.0f);
    amp->setParameter(amp, 0, minusSixDb);
    std::vector<float> samples = tone();
    double spent = 0.0;
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        for (std::size_t done = 0; done < samples.size(); done += blockFrames) {
            // A mono slot: one buffer on both sides of the mono plug-in's pair.
            float* at[] { samples.data() + done, samples.data() + done };
            amp->processReplacing(amp, at, at, blockFrames);
        }
        spent += secondsSince(began);
        benchmark::DoNotOptimize(samples.data());
    }
    report(state, spent);
    amp->dispatcher(amp, ZspOpClose, 0, 0, nullptr, 0.0f);
    dlclose(library);
}
BENCHMARK(TranslatorAmpTenMinutes)->Iterations(3)->Unit(benchmark::kMillisecond);

void HostLayerAmpTenMinutes(benchmark::State& state) {
    testsupport::EnvironmentScope path("LV2_PATH", "/usr/lib/lv2");
    Lv2Catalog catalog;
    const Lv2PluginInfo* plugin = catalog.find(std::string(ampUri));
    auto amp = plugin != nullptr ? catalog.instantiate(*plugin, rate, blockFrames) : nullptr;
    if (amp == nullptr) return state.SkipWithError("eg-amp is not installed");
    amp->setParameter(0, -6.0f);
    amp->activate();
    std::vector<float> samples = tone();
    double spent = 0.0;
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        float* at = samples.data();
        amp->run(&at, &at, static_cast<int>(samples.size()));
        spent += secondsSince(began);
        benchmark::DoNotOptimize(samples.data());
    }
    report(state, spent);
}
BENCHMARK(HostLayerAmpTenMinutes)->Iterations(3)->Unit(benchmark::kMillisecond);

void Lv2applyAmpTenMinutes(benchmark::State& state) {
    testsupport::TemporaryFolder folder;
    const std::string in = folder.file("in.wav"), out = folder.file("out.wav");
    testsupport::runCommand("timeout 120 sox -n -r 48000 -c 1 -e floating-point -b 32 " + in + " synth " +
                            std::to_string(seconds) + " sine 440 gain -6");
    double spent = 0.0;
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        testsupport::runCommand("LV2_PATH=/usr/lib/lv2 timeout 300 lv2apply -i " + in + " -o " + out + " -c gain -6 " +
                                ampUri);
        spent += secondsSince(began);
    }
    report(state, spent);
}
BENCHMARK(Lv2applyAmpTenMinutes)->Iterations(1)->Unit(benchmark::kMillisecond);

void MemcpyTenMinutes(benchmark::State& state) {
    const std::vector<float> samples = tone();
    std::vector<float> copy(samples.size());
    double spent = 0.0;
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        std::memcpy(copy.data(), samples.data(), samples.size() * sizeof(float));
        benchmark::ClobberMemory();
        spent += secondsSince(began);
    }
    report(state, spent);
}
BENCHMARK(MemcpyTenMinutes)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
