// The audio engine's block core: 256 mono channels streaming from memory, each with its
// four-band equaliser on and two sends, at 48 kHz in 128-frame blocks. The figure to
// track is realtime_fraction: the share of one block's duration that rendering it takes
// on one core.

#include "testsupport/engine/MemorySource.h"
#include "zspdll/Engine.h"
#include "zspdll/NullDriver.h"
#include "zspdll/VE.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>

namespace {

constexpr int channels = 256;
constexpr int rate = 48000;
constexpr int blockFrames = 128;
constexpr std::int64_t sourceFrames = rate;

std::unique_ptr<testsupport::MemorySource> source;

int feedNoise(std::int64_t first, std::int64_t end, int channel) {
    source->appendLooped(channel, first, end, channel * 977);
    return 1;
}

void openEngine() {
    std::uint32_t seed = 12345;
    source = std::make_unique<testsupport::MemorySource>(sourceFrames, [&seed](std::int64_t) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    });
    zsp::NullDriver::Settings settings;
    settings.stepMode = true;
    settings.blockSize = blockFrames;
    settings.outputPorts = 8;
    zsp::NullDriver::configure(settings);
    VE_setQORNDriver("Null", 0);
    VE_setSampleRate(rate);
    VE_OpenBlock block;
    block.channels = channels;
    block.diskBuffers = 2 * channels;
    block.diskBufferSize = 65536;
    VE_open(&block);
    VE_install_feeder(feedNoise);
    for (int c = 0; c < channels; ++c) {
        VE_setParam(c, VE_ParamGains, 6000 + c * 10, 9000 - c * 10, 0);
        for (int band = 0; band < 4; ++band) {
            VE_setParam(c, VE_ParamEqEnable, 1, 0, band);
            VE_setParam(c, VE_ParamEqGain, 12000 + band * 3000, 0, band);
            VE_setParam(c, VE_ParamEqFrequency, 2000 + band * 6000, 0, band);
        }
        for (int send = 0; send < 2; ++send) {
            VE_setParam(c, VE_ParamSendEnable, 1, 0, send);
            VE_setParam(c, VE_ParamSendLevel, 20000, 0, send);
        }
        VE_setChannelBus(c, (c % 4) * 2);
    }
    VE_posit(0);
    VE_startNow();
}

void BlockCore(benchmark::State& state) {
    openEngine();
    zsp::NullDriver* driver = zsp::NullDriver::current();
    driver->renderBlocks(64, false);
    const double blockSeconds = static_cast<double>(blockFrames) / rate;
    double fractionSum = 0.0;
    std::int64_t blocks = 0;
    for (auto _ : state) {
        driver->renderBlocks(1, false);
        const double fraction = zsp::Engine::instance().core().lastBlockLoad();
        state.SetIterationTime(fraction * blockSeconds);
        fractionSum += fraction;
        ++blocks;
    }
    state.counters["realtime_fraction"] = fractionSum / std::max<std::int64_t>(blocks, 1);
    state.counters["channels"] = channels;
    VE_install_feeder(nullptr);
    VE_close();
}

}  // namespace

BENCHMARK(BlockCore)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

BENCHMARK_MAIN();
