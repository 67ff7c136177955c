// The DS2416 input console of a two-board card: its 50 columns (40 inputs, 8 effect
// returns, 2 stereo) with the upper row shown, in a window wide enough for all of them on
// the headless window system; the columns in their first kinds (narrow, a blank panel
// above each fader), or each an EQ section above a fader with bus assign (100 pixels). Timed: a full repaint of the window until the window
// system holds its pixels. Beside it the floor of such a repaint: one plain copy of the
// same window's pixels. With TARVEX_BENCH_PICTURE set to a path, the repaint leaves the
// window's last picture there as PNG.

#include "collect/FDependencies.h"
#include "collect/FSharedHolder.h"
#include "devices/PChannel.h"
#include "ds2416/DS2416BaseChannel.h"
#include "ds2416/DS2416Device.h"
#include "ds2416/DS2416MixerSetup.h"
#include "ds2416/strips/DS2416StripBitmaps.h"
#include "ds2416/windows/DS2416MixerWindow.h"
#include "gui/application/UController.h"
#include "gui/drawing/UScheme.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "gui/views/URowColumn.h"
#include "gui/windows/UDesktop.h"
#include "platform/registry/RegistryMemoryBackend.h"
#include "platform/registry/RegistryStore.h"
#include "platform/win/DrawTarget.h"
#include "platform/win/HeadlessBackend.h"
#include "platform/win/Monitor.h"
#include "platform/win/WindowSystem.h"
#include "storage/FDefaultPool.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

extern const UResModule tarvexProgramResourcesForDS2416Bench;

namespace {

constexpr int ds2416ConsoleColumns { 50 };
// Wide enough for every column at its widest kind.
constexpr int ds2416ConsoleScreenWidth { 6000 };
constexpr int ds2416ConsoleScreenHeight { 1200 };
constexpr int ds2416ConsoleBusFader { 1 };
constexpr int ds2416ConsoleEq { 12 };

class Ds2416ConsoleBench {
public:
    explicit Ds2416ConsoleBench(bool wide) {
        savedRegistry =
            RegistryStore::install(std::make_unique<RegistryStore>(std::make_unique<RegistryMemoryBackend>()));
        auto headless = std::make_unique<win::HeadlessBackend>();
        win::Monitor screen;
        screen.rect = win::Rect { 0, 0, ds2416ConsoleScreenWidth, ds2416ConsoleScreenHeight };
        screen.workRect = screen.rect;
        screen.primary = true;
        headless->changeMonitors({ screen });
        system = std::make_unique<win::WindowSystem>(std::move(headless));
        scheme = new UScheme;
        scheme->loadSystemColors();
        UScheme::setCurrent(scheme);
        controller = new UController(1, "Tarvex");
        savedModule = UResLoader::getDefault()->getModule();
        UResLoader::getDefault()->setModule(&tarvexProgramResourcesForDS2416Bench);
        FDefaultPool::getGlobal()->setInt(DS2416Device::defaultsSection, DS2416Device::simulatedBoardsKey, 2);
        DS2416Device::loadCardLibrary();
        device = new DS2416Device;
        device->activate();
        open(wide);
    }
    ~Ds2416ConsoleBench() {
        UDesktop::get()->closeAllWindows();
        settle();
        device->deactivate();
        device->release();
        DS2416Device::unloadCardLibrary();
        DS2416StripBitmaps::releaseAll();
        UResLoader::getDefault()->setModule(savedModule);
        delete controller;
        scheme->release();
        UScheme::setCurrent(nullptr);
        system.reset();
        RegistryStore::install(std::move(savedRegistry));
    }
    Ds2416ConsoleBench(const Ds2416ConsoleBench&) = delete;
    Ds2416ConsoleBench& operator=(const Ds2416ConsoleBench&) = delete;

    static void settle() {
        FDependencies::getGlobal()->flushDeferred(nullptr);
        UController::get()->processPendingMessages();
    }
    DS2416MixerWindow* getWindow() const { return window; }
    win::SurfaceBuffer pixels() const {
        win::DrawTarget target;
        win::WindowSystem::get()->getDrawTarget(window->getHandle(), target);
        return target.surface;
    }

private:
    void open(bool wide) {
        std::vector<DS2416BaseChannel*> channels;
        for (int i = 0; i < device->getNumChannels(); ++i) {
            auto* channel = dynamic_cast<DS2416BaseChannel*>(device->getChannel(i));
            if (channel && channel->getChannelId() < ds2416ConsoleColumns) channels.push_back(channel);
        }
        setup.setCollapsed(false);
        for (DS2416BaseChannel* channel : channels)
            if (wide) setup.getColumnConfig().set(channel->getChannelId(), ds2416ConsoleBusFader, ds2416ConsoleEq);
        window = new DS2416MixerWindow(&setup, device, channels);
        window->setLocation(UPoint(0, 0));
        settle();
        window->setSize(UPoint(ds2416ConsoleScreenWidth, window->getHeight()));
        settle();
    }

    std::unique_ptr<RegistryStore> savedRegistry;
    std::unique_ptr<win::WindowSystem> system;
    UScheme* scheme { nullptr };
    UController* controller { nullptr };
    const UResModule* savedModule { nullptr };
    DS2416Device* device { nullptr };
    DS2416MixerSetup setup;
    DS2416MixerWindow* window { nullptr };
};

// The machine's load over the last minute, so that a figure from a busy machine shows as one.
double ds2416ConsoleLoad() {
    std::ifstream loadavg("/proc/loadavg");
    double load = -1;
    loadavg >> load;
    return load;
}

void ds2416ConsoleCounters(benchmark::State& state, const Ds2416ConsoleBench& bench) {
    state.counters["load_1min"] = ds2416ConsoleLoad();
    DS2416MixerWindow* window = bench.getWindow();
    state.counters["columns"] = window->getColumnCount();
    state.counters["width"] = window->getWidth();
    state.counters["height"] = window->getHeight();
    const win::SurfaceBuffer surface = bench.pixels();
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(surface.stride) * surface.height);
}

void BM_Ds2416InputConsoleRedraw(benchmark::State& state) {
    Ds2416ConsoleBench bench(state.range(0) != 0);
    if (bench.getWindow()->getColumnCount() != ds2416ConsoleColumns || !bench.pixels().isValid()) {
        state.SkipWithError("the console did not open with 50 columns");
        return;
    }
    for (auto _ : state) {
        bench.getWindow()->invalidate();
        Ds2416ConsoleBench::settle();
    }
    if (const char* png = std::getenv("TARVEX_BENCH_PICTURE")) {
        const win::SurfaceBuffer surface = bench.pixels();
        surface.writePng(png, win::Rect { 0, 0, surface.width, surface.height });
    }
    ds2416ConsoleCounters(state, bench);
}

void BM_Ds2416InputConsolePixelCopy(benchmark::State& state) {
    Ds2416ConsoleBench bench(state.range(0) != 0);
    const win::SurfaceBuffer surface = bench.pixels();
    if (!surface.isValid()) {
        state.SkipWithError("the console has no pixels");
        return;
    }
    const std::size_t bytes = static_cast<std::size_t>(surface.stride) * static_cast<std::size_t>(surface.height);
    std::vector<unsigned char> copy(bytes);
    for (auto _ : state) {
        std::memcpy(copy.data(), surface.pixels, bytes);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    ds2416ConsoleCounters(state, bench);
}

}  // namespace

// Argument 0: the columns' first kinds; 1: every column an EQ over a bus-assign fader.
BENCHMARK(BM_Ds2416InputConsoleRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ds2416InputConsolePixelCopy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
