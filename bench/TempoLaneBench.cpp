// The tempo lane of the Tempo Track window, 1920 pixels wide and 300 high,
// over a tempo curve of 1000 ramps (100 s on a time axis in seconds, where
// each ramp is drawn column by column from the tempo track): one full repaint
// on the headless backend. Beside it the floor: the same 1001 points as one
// 2-pixel polyline straight through Cairo into a surface of the same size.

#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MEditContext.h"
#include "engine/MRoot.h"
#include "gui/application/UController.h"
#include "gui/drawing/UScheme.h"
#include "gui/windows/UDesktop.h"
#include "platform/win/HeadlessBackend.h"
#include "platform/win/WindowSystem.h"
#include "tempo/MTempoAccessor.h"
#include "tempo/MTempoEvent.h"
#include "tempo/PTempoTrack.h"
#include "tempo/PTempoViewer.h"
#include "timeedit/PTimeEditor.h"
#include "transport/TGTransport.h"
#include "transport/TTempoTrack.h"
#include "transport/TTime.h"
#include "transport/TransportDevice.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <vector>

namespace {

constexpr double tempoLaneSeconds { 100.0 };
constexpr int tempoLaneWidth { 1920 };
constexpr int tempoLaneHeight { 300 };
constexpr int tempoRamps { 1000 };

TTime tempoLaneTime(double seconds) {
    return TTime(TTimeDomain(), seconds);
}

// A project whose tempo track holds the ramps, shown by a tempo lane.
class TempoLaneBench {
public:
    TempoLaneBench() {
        system = std::make_unique<win::WindowSystem>(std::make_unique<win::HeadlessBackend>());
        scheme = new UScheme;
        scheme->loadSystemColors();
        UScheme::setCurrent(scheme);
        controller = new UController(1, "Tarvex");
        transport = std::make_unique<TGTransport>();
        device = new TransportDevice;
        device->setTarget(nullptr);
        root.reset(new MRoot("Song"));
        root->setLength(tempoLaneSeconds);
        node.reset(PTempoTrack::createForRoot(root.get()));
        addRamps();
        context.reset(new MEditContext(root.get(), node.get()));
        editor = new PTimeEditor(URect(0, 0, tempoLaneWidth + 96, tempoLaneHeight + 80), 0);
        editor->setSize(UPoint(tempoLaneWidth + 96, tempoLaneHeight + 80));
        editor->createTimeScale(URect(0, 40, tempoLaneWidth, 40 + tempoLaneHeight));
        lane = new PTempoViewer(URect(0, 0, tempoLaneWidth, tempoLaneHeight), context.get());
        editor->installTimeView(lane, URect(0, 0, tempoLaneWidth, tempoLaneHeight), 0);
        editor->attachTimeContext();
        editor->show();
        editor->setVisibleRange(tempoLaneTime(0.0), tempoLaneTime(tempoLaneSeconds), true);
        lane->fitWidthToTimeRange();
        settle();
    }
    ~TempoLaneBench() {
        UDesktop::get()->closeAllWindows();
        settle();
        context.reset();
        node.reset();
        root.reset();
        device->release();
        transport.reset();
        delete controller;
        scheme->release();
        UScheme::setCurrent(nullptr);
        system.reset();
    }
    TempoLaneBench(const TempoLaneBench&) = delete;
    TempoLaneBench& operator=(const TempoLaneBench&) = delete;

    void settle() { controller->processPendingMessages(); }

    // The events' points on the lane, as the lane places its handles.
    std::vector<UPoint> points() const {
        std::vector<UPoint> placed;
        const TTempoTrack* track = root->getTempoTrack();
        for (int index = 0; index < node->getEventCount(); ++index) {
            const MTempoEvent* event = node->eventAt(index);
            std::int32_t x = 0;
            lane->timeToPixel(tempoLaneTime(track->ticksToSeconds(event->getStart())), x);
            placed.emplace_back(x, PTempoViewer::tempoToY(event->getTempo(), tempoLaneHeight));
        }
        return placed;
    }

    PTempoViewer* lane { nullptr };

private:
    // Ramps between 80 and 160 BPM, 96 ticks apart (about 0.05 s each).
    void addRamps() {
        MTempoAccessor writer(node.get(), MAccessor::writeMode);
        for (int index = 1; index <= tempoRamps; ++index) {
            const float bpm = index % 2 == 0 ? 80.0f : 160.0f;
            writer.insert(new MTempoEvent(96.0 * index, bpm, MTempoEvent::rampKind));
        }
    }

    std::unique_ptr<win::WindowSystem> system;
    UScheme* scheme { nullptr };
    UController* controller { nullptr };
    std::unique_ptr<TGTransport> transport;
    TransportDevice* device { nullptr };
    FSharedHolder<MRoot> root;
    FSharedHolder<PTempoTrack> node;
    FSharedHolder<MEditContext> context;
    PTimeEditor* editor { nullptr };
};

void BM_TempoLaneRepaint(benchmark::State& state) {
    TempoLaneBench bench;
    for (auto _ : state) {
        bench.lane->invalidate();
        bench.settle();
    }
}
BENCHMARK(BM_TempoLaneRepaint)->Unit(benchmark::kMillisecond);

void BM_TempoCairoPolyline(benchmark::State& state) {
    std::vector<UPoint> points;
    {
        TempoLaneBench bench;
        points = bench.points();
    }
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, tempoLaneWidth, tempoLaneHeight);
    cairo_t* cr = cairo_create(target);
    for (auto _ : state) {
        cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.0, 0.0, 0.8);
        cairo_set_line_width(cr, 2.0);
        cairo_move_to(cr, points.front().x, points.front().y);
        for (const UPoint& point : points) cairo_line_to(cr, point.x, point.y);
        cairo_stroke(cr);
        cairo_surface_flush(target);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(target));
    }
    state.counters["points"] = static_cast<double>(points.size());
    cairo_destroy(cr);
    cairo_surface_destroy(target);
}
BENCHMARK(BM_TempoCairoPolyline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
