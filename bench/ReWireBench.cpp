// A ReWire device's engine block with 256 open channels (128 stereo pairs): the scripted
// library renders every channel and the device copies each into its submixer bus. The
// figure is the time per block with the heap calls counted during it (there must be none),
// once with the library's rendering and once with a library that only reports the
// channels rendered (the device's own share), beside a memcpy of the same samples (the
// floor). The engine has 128 submixer places, so the second half of the channels plays
// into the busses of the first; the work is the same.

#include "mixerrewire/ZSPReWireDevice.h"
#include "platform/rewire/ReWire.h"
#include "platform/rewire/ReWireScript.h"
#include "testsupport/engine/EngineSession.h"
#include "zspdll/VE.h"
#include "zspinterfaces/instruments/ZspSynthChannels.h"
#include "zspmixer/ZSPChannel.h"

#include <benchmark/benchmark.h>

// The replaced operator new below pairs with the replaced delete; GCC takes it for the library's.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr int channels = 256;
constexpr int blockFrames = 256;
constexpr int submixerPlaces = 128;
constexpr int firstSubmixer = 502;

std::atomic<bool> countingAllocations { false };
std::atomic<long> allocations { 0 };

// Stereo channels on submixer places taken in turn, the places used again once all are given.
class BenchChannels : public ZspSynthChannels {
public:
    ZSPChannel* makeChannel(std::int32_t, bool stereo, const std::string& label) override {
        auto* channel = new ZSPChannel(label.c_str(), nullptr, firstSubmixer + next % submixerPlaces, stereo);
        next += stereo ? 2 : 1;
        made.push_back(channel);
        return channel;
    }
    void removeChannel(ZSPChannel* channel) override { channel->release(); }

private:
    int next { 0 };
    std::vector<ZSPChannel*> made;
};

// Reports every wanted channel rendered without writing a sample.
class SilentScript : public rewire::Script {
public:
    int driveAudio(int, const rewire::DriveIn& in, rewire::DriveOut& out) override {
        for (int c = 0; c < rewire::maxChannels; ++c)
            if (rewire::testBit(in.wanted, c)) rewire::setBit(out.rendered, c, true);
        out.events.count = 0;
        return 1;
    }
};

template <typename Library>
void reWireBlock(benchmark::State& state) {
    testsupport::EngineSession::Options options;
    options.blockSize = blockFrames;
    options.rate = 48000;
    testsupport::EngineSession engine(options);
    for (int k = 0; k < submixerPlaces; ++k) VE_addSubmixerChannel(k);
    Library script;
    rewire::Script::Device description;
    description.name = "Bench";
    for (int c = 0; c < channels; ++c) description.channels.push_back("Out " + std::to_string(c));
    for (int pair = 0; pair < channels / 2; ++pair) description.stereoPairs.push_back(pair);
    script.addDevice(description);
    rewire::Library::install(&script);
    rewire::OpenInfo open;
    RWM2Open(&open);
    BenchChannels made;
    ZspSynthChannels::install(&made);
    auto info = std::make_unique<rewire::DeviceInfo>();
    RWM2GetDeviceInfo(0, info.get());
    auto* device = new ZSPReWireDevice(0, *info);
    device->activate();
    for (int c = 0; c < channels; c += 2) device->openChannel(c);
    long heapCalls = 0;
    for (auto _ : state) {
        allocations.store(0);
        countingAllocations.store(true);
        VE_lockAudioProcessing(1);
        ZSPReWireDevice::engineProcess(1);
        VE_lockAudioProcessing(0);
        countingAllocations.store(false);
        heapCalls += allocations.load();
    }
    state.counters["us_per_block"] =
        benchmark::Counter(1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocations"] = static_cast<double>(heapCalls);
    state.counters["open_channels"] = static_cast<double>(device->getOpenChannelCount() * 2);
    device->deactivate();
    device->release();
    ZspSynthChannels::install(nullptr);
    RWM2Close();
    rewire::Library::install(nullptr);
}

// The same samples copied once from a buffer per channel into a bus per channel.
void memcpyOfTheSamples(benchmark::State& state) {
    std::vector<float> from(static_cast<std::size_t>(channels) * blockFrames, 0.5f);
    std::vector<float> to(from.size());
    for (auto _ : state) {
        for (int c = 0; c < channels; ++c)
            std::memcpy(to.data() + c * blockFrames, from.data() + c * blockFrames, blockFrames * sizeof(float));
        benchmark::ClobberMemory();
    }
    state.counters["us_per_block"] =
        benchmark::Counter(1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

void* operator new(std::size_t size) {
    if (countingAllocations.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size != 0 ? size : 1)) return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

BENCHMARK(reWireBlock<rewire::Script>)->Name("ReWireBlock/256OpenChannelsRendered");
BENCHMARK(reWireBlock<SilentScript>)->Name("ReWireBlock/256OpenChannelsDeviceOnly");
BENCHMARK(memcpyOfTheSamples)->Name("ReWireBlock/MemcpyOf256Channels");

BENCHMARK_MAIN();
