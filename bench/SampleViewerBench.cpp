// The sample editor's waveform view over an hour of stereo audio (one sox-made
// second repeated 3600 times in the clip's cluster, its peaks built once),
// painted into a 1920-pixel off-screen bitmap:
// - a repaint of the whole hour in 1920 columns, with the peak cache warm
//   (columns held) and cold (emptied before each repaint);
// - a page scroll (the next 1920 columns) in a view 7680 columns wide, which
//   the cache holds, and in one 16384 columns wide, which is beyond the cache's
//   32768 bytes and so draws straight from the image.
// Prints milliseconds per paint.

#include "audio/PAudioClip.h"
#include "audio/PAudioImage.h"
#include "audio/editors/sample/PSampleViewer.h"
#include "audiofile/AudioCluster.h"
#include "audiofile/AudioImage.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "engine/MEditContext.h"
#include "engine/MRoot.h"
#include "gui/drawing/UBitmapDevice.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/resources/UBitmap.h"
#include "platform/win/HeadlessBackend.h"
#include "platform/win/WindowSystem.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "timeedit/PTimeScale.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr double sampleRate { 44100.0 };
constexpr int seconds { 3600 };
constexpr int screenWidth { 1920 };
constexpr int viewHeight { 400 };

class ViewerBench {
public:
    explicit ViewerBench(int viewWidth) {
        system = std::make_unique<win::WindowSystem>(std::make_unique<win::HeadlessBackend>());
        scheme = new UScheme;
        scheme->loadSystemColors();
        UScheme::setCurrent(scheme);
        FInitializer::runInitializers();
        const std::string path = folder.file("second.wav");
        testsupport::runCommand("sox -D -n -r 44100 -b 16 -c 2 '" + path + "' synth 1 sine 220 sine 330 2>/dev/null");
        root.reset(new MRoot("Bench"));
        root->setSampleRate(static_cast<float>(sampleRate));
        FSharedHolder<FNPath> file(new FNPath(path.c_str(), FNPath::fileKind));
        clip.reset(new PAudioClip(file.get()));
        clip->setRoot(root.get());
        FSharedHolder<AudioCluster> second(static_cast<AudioCluster*>(clip->getAudioCluster()->clone()));
        FSharedHolder<AudioCluster> hour(static_cast<AudioCluster*>(clip->getAudioCluster()->clone()));
        const std::int64_t frames = second->getLength();
        for (int n = 1; n < seconds; ++n) hour->insertRange(n * frames, frames, second.get());
        clip->setAudioCluster(hour.get(), false);
        clip->getAudioImage(true)->getPeakData()->build(0, 0);
        FSharedHolder<MEditContext> context(new MEditContext(root.get(), clip.get()));
        viewer = new PSampleViewer(clip.get(), context.get(), nullptr);
        scale = new PTimeScale(nullptr);
        scale->setZoom(static_cast<double>(clip->getFrameCount()) / sampleRate / viewWidth);
        viewer->setTimeScale(scale);
        const URect old = viewer->getClientRect();
        viewer->setFrame(URect(0, 0, viewWidth, viewHeight), false);
        viewer->layoutSubviews(old);
        bitmap = new UBitmap(UPoint(screenWidth, viewHeight));
        device = new UBitmapDevice(bitmap);
    }
    ~ViewerBench() {
        device->release();
        bitmap->release();
        viewer->release();
        scale->release();
        clip.reset();
        root.reset();
        UScheme::setCurrent(nullptr);
        scheme->release();
        system.reset();
    }
    ViewerBench(const ViewerBench&) = delete;
    ViewerBench& operator=(const ViewerBench&) = delete;

    // The screen's columns from first on, drawn as the view paints them.
    void paint(int first) {
        UDrawPort port(device, UPoint(-first, 0), URect(first, 0, first + screenWidth, viewHeight));
        viewer->paintInto(port, URect(first, 0, first + screenWidth, viewHeight));
    }

    testsupport::TemporaryFolder folder;
    std::unique_ptr<win::WindowSystem> system;
    UScheme* scheme { nullptr };
    FSharedHolder<MRoot> root;
    FSharedHolder<PAudioClip> clip;
    PSampleViewer* viewer { nullptr };
    PTimeScale* scale { nullptr };
    UBitmap* bitmap { nullptr };
    UBitmapDevice* device { nullptr };
};

void BM_SampleViewerRepaintHourWarmCache(benchmark::State& state) {
    ViewerBench bench(screenWidth);
    bench.paint(0);
    for (auto _ : state) bench.paint(0);
    state.counters["cache"] = bench.viewer->hasSampleCache() ? 1 : 0;
    state.counters["framesPerPixel"] = bench.viewer->getFramesPerPixel();
}
BENCHMARK(BM_SampleViewerRepaintHourWarmCache)->Unit(benchmark::kMillisecond);

void BM_SampleViewerRepaintHourColdCache(benchmark::State& state) {
    ViewerBench bench(screenWidth);
    for (auto _ : state) {
        bench.viewer->allocateSampleCache();
        bench.paint(0);
    }
    state.counters["cache"] = bench.viewer->hasSampleCache() ? 1 : 0;
}
BENCHMARK(BM_SampleViewerRepaintHourColdCache)->Unit(benchmark::kMillisecond);

// Pages through the view, one page a paint, starting again at the left end.
void pageScroll(benchmark::State& state, int viewWidth) {
    ViewerBench bench(viewWidth);
    int first = 0;
    for (auto _ : state) {
        first = first + screenWidth + screenWidth > viewWidth ? 0 : first + screenWidth;
        if (first == 0) {
            state.PauseTiming();
            bench.viewer->allocateSampleCache();
            bench.paint(0);
            state.ResumeTiming();
            continue;
        }
        bench.paint(first);
    }
    state.counters["cache"] = bench.viewer->hasSampleCache() ? 1 : 0;
    state.counters["framesPerPixel"] = bench.viewer->getFramesPerPixel();
}

void BM_SampleViewerPageScrollWithCache(benchmark::State& state) {
    pageScroll(state, 4 * screenWidth);
}
BENCHMARK(BM_SampleViewerPageScrollWithCache)->Unit(benchmark::kMillisecond);

void BM_SampleViewerPageScrollWithoutCache(benchmark::State& state) {
    pageScroll(state, 16384);
}
BENCHMARK(BM_SampleViewerPageScrollWithoutCache)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
