// The instrument device's engine block: eight instruments, each handed 1024 events a block.
// Producers queue the events; the engine's pre-channel hook sorts them in and hands every
// plug-in its packet. The figure is the time per event of the engine's side, with the
// heap calls counted during the hook (there must be none), beside a copy of the same
// event records (the floor).

#include "zspdll/ZspEffect.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/InstrumentEventSender.h"
#include "zspinterfaces/instruments/ZSPSynthDevice.h"
#include "zspinterfaces/instruments/ZSPSynthInput.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr int instruments = 8;
constexpr int eventsPerBlock = 1024;

std::atomic<bool> countingAllocations { false };
std::atomic<long> allocations { 0 };

std::atomic<long> handed { 0 };

// A plug-in that counts the events of its packet and does nothing else with them.
intptr_t quietDispatcher(ZspEffect*, int32_t opcode, int32_t, intptr_t, void* pointer, float) {
    if (opcode == ZspOpTakeMidiEvents) handed.fetch_add(static_cast<const ZspMidiEventList*>(pointer)->count);
    return 0;
}

struct QuietInstrument {
    QuietInstrument() {
        record.magic = ZspEffectMagic;
        record.dispatcher = quietDispatcher;
        record.flags = ZspFlagInstrument;
        effect = new ANEffect(nullptr, &record, 0, 0);
    }
    ZspEffect record {};
    ANEffect* effect { nullptr };
};

void engineBlock(benchmark::State& state) {
    ZSPSynthDevice* device = new ZSPSynthDevice;
    std::vector<QuietInstrument> plugins(instruments);
    std::vector<ZSPSynthInput*> inputs;
    // Loose effects share one placement, so their inputs are added as the device would add
    // those of eight instrument slots.
    for (int i = 0; i < instruments; ++i) {
        plugins[i].effect->setName("Synth");
        plugins[i].effect->setActive(true);
        auto* input = new ZSPSynthInput(device, plugins[i].effect);
        input->setActive(true);
        device->addInput(input, false);
        inputs.push_back(input);
    }
    long heapCalls = 0;
    handed.store(0);
    for (auto _ : state) {
        state.PauseTiming();
        for (ZSPSynthInput* input : inputs)
            for (int e = 0; e < eventsPerBlock; ++e)
                input->getQueue().insert(0x90 | static_cast<std::uint32_t>(e & 0x7F) << 8, 0,
                                         ZSPSynthInput::immediateKey);
        allocations.store(0);
        countingAllocations.store(true);
        state.ResumeTiming();
        device->processBlock();
        state.PauseTiming();
        countingAllocations.store(false);
        heapCalls += allocations.load();
        state.ResumeTiming();
    }
    state.counters["ns_per_event"] = benchmark::Counter(
        instruments * eventsPerBlock, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocations"] = static_cast<double>(heapCalls);
    // Every event queued reached its plug-in.
    state.counters["handed_per_block"] =
        static_cast<double>(handed.load()) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    device->release();
    for (QuietInstrument& plugin : plugins) plugin.effect->release();
}

// The same event records copied from one place to another.
void copyOfTheEvents(benchmark::State& state) {
    std::vector<ZspMidiEvent> from(instruments * eventsPerBlock);
    std::vector<ZspMidiEvent> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(ZspMidiEvent));
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_event"] = benchmark::Counter(
        instruments * eventsPerBlock, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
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

BENCHMARK(engineBlock)->Name("EngineBlock/EightInstruments1024Events");
BENCHMARK(copyOfTheEvents)->Name("EngineBlock/MemcpyOfTheEvents");

BENCHMARK_MAIN();
