// The DS2416 idle tick: the device and every channel of a two-board card read the card
// back, as the controller's idle tick does at most every 10 ms. Quiet: nothing changed
// on the card, so no value notifies. Meters moving: every channel's meters change on
// every tick. Reported beside the 10 ms tick: the time of one tick and the card calls
// it makes.

#include "collect/FMessage.h"
#include "devices/PChannel.h"
#include "ds2416/DS2416Device.h"
#include "platform/dspcard/SimulatedDs2416Card.h"
#include "storage/FDefaultPool.h"

#include <benchmark/benchmark.h>

namespace {

constexpr double ds2416BenchTickMicroseconds { 10000.0 };

class Ds2416BenchCard {
public:
    Ds2416BenchCard() {
        FDefaultPool::getGlobal()->setInt(DS2416Device::defaultsSection, DS2416Device::simulatedBoardsKey, 2);
        DS2416Device::loadCardLibrary();
        device = new DS2416Device;
        device->activate();
    }
    ~Ds2416BenchCard() {
        device->deactivate();
        device->release();
        DS2416Device::unloadCardLibrary();
    }
    Ds2416BenchCard(const Ds2416BenchCard&) = delete;
    Ds2416BenchCard& operator=(const Ds2416BenchCard&) = delete;

    void tick() {
        FMessage idle(DS2416Device::idleMessage);
        device->handleMessage(&idle);
        for (int i = 0; i < device->getNumChannels(); ++i) device->getChannel(i)->handleMessage(&idle);
    }
    void moveMeters(int step) {
        for (int b = 0; b < Ds2416Card::maxBoards; ++b) {
            for (auto& channel : card().board(b).channels) {
                channel.peak = (step + b) % 33;
                channel.hold = 32 - (step % 33);
                channel.reduction = step % 12;
            }
        }
    }
    SimulatedDs2416Card& card() { return *static_cast<SimulatedDs2416Card*>(DS2416Device::getCard()); }
    int channels() const { return device->getNumChannels(); }

private:
    DS2416Device* device { nullptr };
};

void report(benchmark::State& state, Ds2416BenchCard& bench, std::uint64_t calls) {
    const double ticks = static_cast<double>(state.iterations());
    state.counters["card_calls_per_tick"] = static_cast<double>(calls) / ticks;
    state.counters["channels"] = bench.channels();
    state.counters["tick_budget_us"] = ds2416BenchTickMicroseconds;
}

void BM_Ds2416IdleTickQuiet(benchmark::State& state) {
    Ds2416BenchCard bench;
    bench.tick();
    bench.card().resetCallCount();
    for (auto _ : state) bench.tick();
    report(state, bench, bench.card().getCallCount());
}

void BM_Ds2416IdleTickMetersMoving(benchmark::State& state) {
    Ds2416BenchCard bench;
    bench.tick();
    bench.card().resetCallCount();
    int step = 0;
    for (auto _ : state) {
        bench.moveMeters(++step);
        bench.tick();
    }
    report(state, bench, bench.card().getCallCount());
}

}  // namespace

BENCHMARK(BM_Ds2416IdleTickQuiet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ds2416IdleTickMetersMoving)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
