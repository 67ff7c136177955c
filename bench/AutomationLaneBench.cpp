// An automation lane of 100 000 points (one every 10 ms, a slow sine) drawn into an
// off-screen bitmap (gui's UBitmapDevice), 1000 pixels wide, zoomed in (10 s across, a
// window in the middle of the curve) and zoomed out (the whole 1000 s): the lane finds the
// first visible point by a search of the list and walks to the right edge. Beside it, the
// same visible segments drawn as plain lines through platform/draw's DrawContext on a
// surface of that size: what drawing alone costs. Prints milliseconds per repaint and the
// segments drawn.

#include "automation/MAutoListNode.h"
#include "automation/MAutomationTrack.h"
#include "automation/MAutomationTrackEvent.h"
#include "automation/MParamEvent.h"
#include "automation/lanes/PAutoTrackView.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "devices/PDeviceLink.h"
#include "engine/MEditContext.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "gui/drawing/UBitmapDevice.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/resources/UBitmap.h"
#include "platform/draw/DrawContext.h"
#include "platform/draw/DrawPen.h"
#include "platform/draw/DrawSurface.h"
#include "platform/win/HeadlessBackend.h"
#include "platform/win/WindowSystem.h"
#include "timeedit/PTimeScale.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int pointCount { 100000 };
constexpr double pointSpacing { 0.01 };
constexpr std::int32_t benchTag { 1025 };
constexpr int viewWidth { 1000 };
constexpr int laneHeight { 40 };

class AutomationLaneBench {
public:
    // Seconds across the 1000 pixels.
    explicit AutomationLaneBench(double secondsAcross) {
        system = std::make_unique<win::WindowSystem>(std::make_unique<win::HeadlessBackend>());
        scheme = new UScheme;
        scheme->loadSystemColors();
        UScheme::setCurrent(scheme);
        FInitializer::runInitializers();
        root.reset(new MRoot("Bench"));
        track = new MAutomationTrackEvent(root.get(), PDeviceLink());
        static_cast<MListNode*>(root->getNode())->insertEvent(track);
        track->getAutomationTrack()->activate();
        track->getAutomationTrack()->getAutomation().setRead(true);
        track->getAutomationTrack()->addParameter(benchTag, 0.5f);
        MAutoListNode* points = track->getPointList();
        for (int i = 0; i < pointCount; ++i)
            points->insertEvent(new MParamEvent(i * pointSpacing, benchTag,
                                                static_cast<float>(0.5 + 0.45 * std::sin(i * 0.001)), false));
        FSharedHolder<MEditContext> context(new MEditContext(root.get()));
        lane = static_cast<PAutoTrackView*>(PAutoTrackView::makeLane(track, context.get()));
        lane->selectParameter(benchTag);
        scale = new PTimeScale(nullptr);
        scale->setZoom(secondsAcross / viewWidth);
        lane->setTimeScale(scale);
        lane->setFrame(URect(0, 0, lane->columnOf(pointCount * pointSpacing) + 1, laneHeight), false);
        // Zoomed in, the window lies in the middle of the curve.
        left = secondsAcross < pointCount * pointSpacing ? lane->columnOf(pointCount * pointSpacing / 2) : 0;
        bitmap = new UBitmap(UPoint(viewWidth, laneHeight));
        device = new UBitmapDevice(bitmap);
        surface = DrawSurface::create(viewWidth, laneHeight);
        context2d = std::make_unique<DrawContext>(surface.get());
        pen = std::make_unique<DrawPen>(DrawPenStyle::solid, 2, drawRgb(0, 0, 255));
        context2d->selectPen(pen.get());
        // The visible segments, as the lane computes them.
        MParamEvent* first = lane->lastPointBefore(lane->secondsAt(left));
        for (MParamEvent* p = first ? first : lane->firstPointFrom(lane->secondsAt(left)); p; p = p->nextSameTag()) {
            const int x = lane->pointX(p) - left;
            segments.push_back({ x, lane->pointY(p) });
            if (x > viewWidth) break;
        }
    }
    ~AutomationLaneBench() {
        context2d.reset();
        surface.reset();
        device->release();
        bitmap->release();
        lane->release();
        scale->release();
        track->getAutomationTrack()->deactivate();
        root.reset();
        UScheme::setCurrent(nullptr);
        scheme->release();
        system.reset();
    }
    AutomationLaneBench(const AutomationLaneBench&) = delete;
    AutomationLaneBench& operator=(const AutomationLaneBench&) = delete;

    void drawLane() {
        UDrawPort port(device, UPoint(-left, 0), URect(left, 0, left + viewWidth, laneHeight));
        lane->drawEvents(port, URect(left, 0, left + viewWidth, laneHeight));
    }
    void drawSegments() {
        if (segments.empty()) return;
        context2d->moveTo(segments[0].x, segments[0].y);
        for (std::size_t i = 1; i < segments.size(); ++i) context2d->lineTo(segments[i].x, segments[i].y);
    }

    struct Segment {
        int x;
        int y;
    };
    std::unique_ptr<win::WindowSystem> system;
    UScheme* scheme { nullptr };
    FSharedHolder<MRoot> root;
    MAutomationTrackEvent* track { nullptr };
    PAutoTrackView* lane { nullptr };
    PTimeScale* scale { nullptr };
    UBitmap* bitmap { nullptr };
    UBitmapDevice* device { nullptr };
    std::unique_ptr<DrawSurface> surface;
    std::unique_ptr<DrawContext> context2d;
    std::unique_ptr<DrawPen> pen;
    std::vector<Segment> segments;
    int left { 0 };
};

void laneAt(benchmark::State& state, double secondsAcross) {
    AutomationLaneBench bench(secondsAcross);
    for (auto _ : state) bench.drawLane();
    state.counters["segments"] = static_cast<double>(bench.segments.size());
}

void segmentsAt(benchmark::State& state, double secondsAcross) {
    AutomationLaneBench bench(secondsAcross);
    for (auto _ : state) bench.drawSegments();
    state.counters["segments"] = static_cast<double>(bench.segments.size());
}

void BM_AutomationLaneZoomedIn(benchmark::State& state) {
    laneAt(state, 10.0);
}
BENCHMARK(BM_AutomationLaneZoomedIn)->Unit(benchmark::kMillisecond);

void BM_VisibleSegmentsZoomedIn(benchmark::State& state) {
    segmentsAt(state, 10.0);
}
BENCHMARK(BM_VisibleSegmentsZoomedIn)->Unit(benchmark::kMillisecond);

void BM_AutomationLaneZoomedOut(benchmark::State& state) {
    laneAt(state, pointCount * pointSpacing);
}
BENCHMARK(BM_AutomationLaneZoomedOut)->Unit(benchmark::kMillisecond);

void BM_VisibleSegmentsZoomedOut(benchmark::State& state) {
    segmentsAt(state, pointCount * pointSpacing);
}
BENCHMARK(BM_VisibleSegmentsZoomedOut)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
