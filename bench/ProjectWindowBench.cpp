// The project window as a large project shows it: 64 audio tracks holding 2,000 events of one
// sox-made clip, in a 1920x1080 window of the program (its own application object, the lanes
// and headers it registers). Timed: a full repaint with every event on the screen, and a
// resize by one pixel with the project fitted to the window or three times wider, each until
// the window system has presented the pixels (the repaint's figure beside the time the program
// was busy with it before it handed the frame over); on the headless window system and on a
// real X server (an Xvfb of the bench's own, through SDL). With TARVEX_BENCH_PICTURE set to a
// path, the repaint benchmarks leave the window's last picture there as PNG. Beside each
// repaint stands its yardstick from the same run, taken between the repaints: one plain fill
// of as many pixels as the window has, in rows as wide as its own; the machine's load moves
// both alike.

#include "app/ProgramResources.h"
#include "app/TarvexApplication.h"
#include "app/tests/HeadlessProgram.h"
#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/PAudioClip.h"
#include "audio/PAudioImage.h"
#include "audiofile/AudioImage.h"
#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "devices/PDeviceLink.h"
#include "engine/MCommandBatch.h"
#include "engine/MDataNode.h"
#include "engine/MRoot.h"
#include "gui/application/UController.h"
#include "gui/resources/UResLoader.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindowPlane.h"
#include "platform/registry/RegistryMemoryBackend.h"
#include "platform/registry/RegistryStore.h"
#include "platform/win/DrawTarget.h"
#include "platform/win/HeadlessBackend.h"
#include "platform/win/SdlBackend.h"
#include "platform/win/WindowSystem.h"
#include "project/PArrangeWindow.h"
#include "project/PArrangement.h"
#include "project/PProjectInteraction.h"
#include "storage/FDefaultPool.h"
#include "storage/FNPath.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/RunCommand.h"
#include "testsupport/RuntimeFolder.h"
#include "testsupport/XvfbServer.h"
#include "timeedit/PTimeScale.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int screenWidth { 1920 };
constexpr int screenHeight { 1080 };
constexpr int trackCount { 64 };
constexpr int eventCount { 2000 };
constexpr double sampleRate { 44100.0 };
// Each event plays two seconds of the clip and the next starts half a second after its end.
constexpr double eventSeconds { 2.0 };
constexpr double eventStep { 2.5 };
constexpr double clipSeconds { 10.0 };
// The zooms of the benchmarks, in screen widths of project: every event on the screen, or a third of them.
constexpr double fitted { 1.0 };
constexpr double wider { 3.0 };

enum class Screen { headless, x11 };

bool startXServer(std::string& error) {
    static testsupport::XvfbServer server;
    static bool started = server.start(screenWidth, screenHeight, error);
    return started;
}

// No template, the bench's folder, every alert's first button, never save.
class BenchUser : public peer::QuietUser {
public:
    using QuietUser::QuietUser;
    int ask(const char* text, const char*, const char*, const char*) override {
        return std::string(text).starts_with("Do you want to save") ? 2 : 1;
    }
};

// A run of the program whose first step after the standard start is the bench's own.
class BenchApplication : public TarvexApplication {
public:
    explicit BenchApplication(std::function<void()> step) : TarvexApplication(1, "bench"), step(std::move(step)) { }

    bool startUp() override {
        // The stored start-up action would otherwise offer its modal options dialog, which
        // nobody answers here; in top-level window mode "do nothing" is stored one less.
        if (FDefaultPool* defaults = FDefaultPool::getGlobal()) {
            const UController* controller = UController::get();
            const bool topLevel = controller && controller->isNoMdi();
            defaults->setInt(defaultsSection, startupActionKey, doNothingAction - (topLevel ? 1 : 0));
        }
        TarvexApplication::startUp();
        step();
        quit();
        return true;
    }

private:
    std::function<void()> step;
};

class ProjectWindowBench {
public:
    explicit ProjectWindowBench(Screen screen) {
        std::unique_ptr<win::Backend> backend;
        if (screen == Screen::headless) {
            backend = std::make_unique<win::HeadlessBackend>();
        } else if (startXServer(error)) {
            backend = win::SdlBackend::create(error);
        }
        if (!backend) return;
        savedRegistry =
            RegistryStore::install(std::make_unique<RegistryStore>(std::make_unique<RegistryMemoryBackend>()));
        system = std::make_unique<win::WindowSystem>(std::move(backend));
        savedModule = UResLoader::getDefault()->getModule();
        UResLoader::getDefault()->setModule(&tarvexProgramResources);
        previousUser = PProjectInteraction::install(&user);
    }

    ~ProjectWindowBench() {
        if (!system) return;
        PProjectInteraction::install(previousUser);
        UResLoader::getDefault()->setModule(savedModule);
        system.reset();
        RegistryStore::install(std::move(savedRegistry));
    }

    ProjectWindowBench(const ProjectWindowBench&) = delete;
    ProjectWindowBench& operator=(const ProjectWindowBench&) = delete;

    // Starts the program, opens the project and hands its window to timed; then the program ends.
    // At a zoom that shows the project across this many screen widths: 1 or less fits it in the window.
    void run(double screens, const std::function<void(PArrangeWindow*)>& timed) {
        if (!system) return;
        auto* application = new BenchApplication([&] {
            if (PArrangeWindow* window = openProject(screens)) timed(window);
            UDesktop::get()->closeAllWindows();
            settle();
            clip.reset();
        });
        application->setSplashWait(0);
        application->run();
        application->release();
    }

    // Delivers the changes and paints (and presents) what they left to paint.
    static void settle() {
        FDependencies::getGlobal()->flushDeferred(nullptr);
        UController::get()->processPendingMessages();
    }

    std::string error;

private:
    PArrangeWindow* openProject(double screens) {
        auto* chosen = new FMessage(UController::menuChosenMessage);
        chosen->addIntAttribute(UController::tagAttribute, UApplication::newTag);
        UApplication::get()->handleMessage(chosen);
        chosen->release();
        PArrangeWindow* window = nullptr;
        for (UWindow* open : UDesktop::get()->getDocumentPlane()->getWindows())
            if (!window) window = dynamic_cast<PArrangeWindow*>(open);
        if (!window) {
            error = "no project window";
            return nullptr;
        }
        window->setLocation(UPoint(0, 0));
        window->setSize(UPoint(screenWidth, screenHeight));
        MRoot* root = window->getRoot();
        const std::string path = folder.file("take.wav");
        testsupport::runCommand("sox -D -n -r 44100 -b 16 -c 1 '" + path + "' synth " + std::to_string(clipSeconds) +
                                " sine 220 2>/dev/null");
        FSharedHolder<FNPath> file(new FNPath(path.c_str(), FNPath::fileKind));
        clip.reset(new PAudioClip(file.get()));
        clip->setRoot(root);
        clip->getAudioImage(true)->getPeakData()->build(0, 0);
        MCommandBatch batch(root, nullptr, false);
        for (int track = 0; track < trackCount; ++track) {
            auto* folder = new MAudioTrackFolder(root, PDeviceLink(), ("Track " + std::to_string(track + 1)).c_str());
            MDataNode* node = folder->getAudioTrackEvent()->getNode();
            // The events of track t are t, t + 64, t + 128, ... of the 2,000.
            for (int index = track, slot = 0; index < eventCount; index += trackCount, ++slot) {
                auto* event = new MAudioEvent(clip.get());
                event->setStart(slot * eventStep + 0.01 * track);
                event->setOffset(static_cast<double>((index * 977) % 200000));
                event->setLength(eventSeconds * sampleRate);
                node->insertEvent(event);
            }
            batch.addInsertTrack(folder, PArrangement::appendAtEnd, true);
        }
        if (!batch.perform("Add Tracks")) {
            error = "the tracks were not added";
            return nullptr;
        }
        const double seconds = (eventCount / trackCount + 1) * eventStep;
        if (PTimeScale* scale = window->getTimeScale()) scale->setZoom(seconds / (screens * (screenWidth - 400)));
        settle();
        return window;
    }

    const testsupport::RuntimeFolder runtime;
    const testsupport::EnvironmentScope dataHome { "XDG_DATA_HOME", runtime.getPath().c_str() };
    testsupport::TemporaryFolder folder;
    BenchUser user { runtime.getPath() + "/Projects" };
    std::unique_ptr<RegistryStore> savedRegistry;
    std::unique_ptr<win::WindowSystem> system;
    const UResModule* savedModule { nullptr };
    PProjectInteraction* previousUser { nullptr };
    FSharedHolder<PAudioClip> clip;
};

double medianOf(std::vector<double> values) {
    if (values.empty()) return 0.0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void repaint(benchmark::State& state, Screen screen) {
    ProjectWindowBench bench(screen);
    bool ran = false;
    bench.run(fitted, [&](PArrangeWindow* window) {
        ran = true;
        // The yardstick's pixels: apart from the window's, so that its picture is the repaint's alone.
        std::vector<std::uint32_t> yardstick(static_cast<std::size_t>(screenWidth) * screenHeight);
        std::uint32_t shade = 0xFF000000u;
        std::vector<double> repaints;
        // Until the program had handed the frame to the window system, free for its next message.
        std::vector<double> handedOver;
        std::vector<double> fills;
        for (auto _ : state) {
            state.PauseTiming();
            const auto fillStart = std::chrono::steady_clock::now();
            shade ^= 0x00FFFFFFu;
            for (int y = 0; y < screenHeight; ++y) {
                std::uint32_t* row = yardstick.data() + static_cast<std::size_t>(y) * screenWidth;
                std::fill(row, row + screenWidth, shade);
            }
            benchmark::DoNotOptimize(yardstick.data());
            benchmark::ClobberMemory();
            fills.push_back(millisecondsSince(fillStart));
            state.ResumeTiming();
            const auto repaintStart = std::chrono::steady_clock::now();
            window->invalidate();
            ProjectWindowBench::settle();
            handedOver.push_back(millisecondsSince(repaintStart));
            win::WindowSystem::get()->finishShowing();
            repaints.push_back(millisecondsSince(repaintStart));
        }
        const double repaintMs = medianOf(repaints);
        const double fillMs = medianOf(fills);
        state.counters["repaint_median_ms"] = repaintMs;
        state.counters["handed_over_median_ms"] = medianOf(handedOver);
        state.counters["plain_fill_ms"] = fillMs;
        state.counters["fills_a_repaint"] = fillMs > 0.0 ? repaintMs / fillMs : 0.0;
        if (const char* png = std::getenv("TARVEX_BENCH_PICTURE")) {
            win::DrawTarget target;
            win::WindowSystem::get()->getDrawTarget(window->getHandle(), target);
            target.surface.writePng(png, win::Rect { 0, 0, screenWidth, screenHeight });
        }
    });
    if (!ran) state.SkipWithError(bench.error.empty() ? "the program did not start" : bench.error.c_str());
}

// Alternates one pixel narrower and back, as a drag of the window's edge does.
// A project that fits the window zooms with its width, and every lane is drawn
// anew; one wider than the window keeps its zoom.
void resizeByOnePixel(benchmark::State& state, Screen screen, double screens) {
    ProjectWindowBench bench(screen);
    bool ran = false;
    bench.run(screens, [&](PArrangeWindow* window) {
        ran = true;
        int width = screenWidth;
        for (auto _ : state) {
            width = width == screenWidth ? screenWidth - 1 : screenWidth;
            window->setSize(UPoint(width, screenHeight));
            ProjectWindowBench::settle();
            win::WindowSystem::get()->finishShowing();
        }
    });
    if (!ran) state.SkipWithError(bench.error.empty() ? "the program did not start" : bench.error.c_str());
}

void BM_ProjectWindowRepaint(benchmark::State& state) {
    repaint(state, Screen::headless);
}
BENCHMARK(BM_ProjectWindowRepaint)->Unit(benchmark::kMillisecond);

void BM_ProjectWindowResizeByOnePixelFitted(benchmark::State& state) {
    resizeByOnePixel(state, Screen::headless, fitted);
}
BENCHMARK(BM_ProjectWindowResizeByOnePixelFitted)->Unit(benchmark::kMillisecond);

void BM_ProjectWindowResizeByOnePixelWider(benchmark::State& state) {
    resizeByOnePixel(state, Screen::headless, wider);
}
BENCHMARK(BM_ProjectWindowResizeByOnePixelWider)->Unit(benchmark::kMillisecond);

void BM_ScreenProjectWindowRepaint(benchmark::State& state) {
    repaint(state, Screen::x11);
}
BENCHMARK(BM_ScreenProjectWindowRepaint)->Unit(benchmark::kMillisecond);

void BM_ScreenProjectWindowResizeByOnePixelFitted(benchmark::State& state) {
    resizeByOnePixel(state, Screen::x11, fitted);
}
BENCHMARK(BM_ScreenProjectWindowResizeByOnePixelFitted)->Unit(benchmark::kMillisecond);

void BM_ScreenProjectWindowResizeByOnePixelWider(benchmark::State& state) {
    resizeByOnePixel(state, Screen::x11, wider);
}
BENCHMARK(BM_ScreenProjectWindowResizeByOnePixelWider)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
