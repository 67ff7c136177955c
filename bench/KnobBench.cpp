// 256 bitmap knobs in a window of the headless window system, each following
// a value that changes on every idle tick, as a mixer's knobs follow
// automation: the time of one tick is setting the 256 values, each knob
// repainting the face under its old indicator and drawing the indicator
// picture at its new place. Beside it, Cairo copying the same rectangles
// from a face picture onto an image surface, the floor of such a repaint.

#include "bench/HeadlessDesk.h"
#include "collect/FSharedHolder.h"
#include "gui/controls/UBitmapKnob.h"
#include "gui/resources/UBitmap.h"
#include "gui/values/UIntValue.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <vector>

namespace {

constexpr const char* knobWindowClass = "TarvexKnobBenchWindow";
constexpr int knobColumns = 32;
constexpr int knobRows = 8;
constexpr int knobSize = 32;
constexpr int indicatorSize = 6;
constexpr int knobRange = 127;

class KnobBench {
public:
    KnobBench() : desk(knobWindowClass, "Knobs", URect(0, 0, knobColumns * knobSize, knobRows * knobSize)) {
        face.reset(new UBitmap(UPoint(knobSize, knobSize)));
        indicator.reset(new UBitmap(UPoint(indicatorSize, indicatorSize)));
        face->createCompatible();
        indicator->createCompatible();
        for (int i = 0; i < knobColumns * knobRows; ++i) addKnob(i);
        desk.getController()->processPendingMessages();
    }

    ~KnobBench() {
        desk.closeWindows();
        values.clear();
    }

    KnobBench(const KnobBench&) = delete;
    KnobBench& operator=(const KnobBench&) = delete;

    void tick(int step) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            values[i]->setValue(static_cast<int>((i * 7 + static_cast<std::size_t>(step)) % knobRange));
        }
    }

private:
    void addKnob(int index) {
        auto* value = new UIntValue(0, knobRange);
        value->setImmediateNotify(true);
        values.emplace_back(value);
        const int x = (index % knobColumns) * knobSize;
        const int y = (index / knobColumns) * knobSize;
        auto* knob =
            new UBitmapKnob(URect(x, y, x + knobSize, y + knobSize), 0, value, indicator.get(), face.get(), UPoint());
        knob->setAutosizeFlags(UView::AutosizeKeepLeft);
        desk.getWindow()->addSubview(knob);
    }

    HeadlessDesk desk;
    FSharedHolder<UBitmap> face;
    FSharedHolder<UBitmap> indicator;
    std::vector<FSharedHolder<UIntValue>> values;
};

void BM_KnobTick256(benchmark::State& state) {
    KnobBench bench;
    int step = 0;
    for (auto _ : state) bench.tick(++step);
    state.SetItemsProcessed(state.iterations() * knobColumns * knobRows);
}
BENCHMARK(BM_KnobTick256)->Unit(benchmark::kMicrosecond);

// The same 256 rectangles under the old indicators copied from a face and
// the indicators drawn, straight through Cairo.
void BM_KnobTick256CairoCopy(benchmark::State& state) {
    cairo_surface_t* target =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, knobColumns * knobSize, knobRows * knobSize);
    cairo_surface_t* faceSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, knobSize, knobSize);
    cairo_surface_t* mark = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, indicatorSize, indicatorSize);
    cairo_t* cr = cairo_create(target);
    int step = 0;
    for (auto _ : state) {
        ++step;
        for (int i = 0; i < knobColumns * knobRows; ++i) {
            const double x = (i % knobColumns) * knobSize;
            const double y = (i / knobColumns) * knobSize;
            const double at = ((i * 7 + step) % knobRange) % (knobSize - indicatorSize);
            cairo_set_source_surface(cr, faceSurface, x, y);
            cairo_rectangle(cr, x + at, y, indicatorSize + 1, indicatorSize + 1);
            cairo_fill(cr);
            cairo_set_source_surface(cr, mark, x + at + 1, y + 1);
            cairo_rectangle(cr, x + at + 1, y + 1, indicatorSize, indicatorSize);
            cairo_fill(cr);
        }
        cairo_surface_flush(target);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(target));
    }
    cairo_destroy(cr);
    cairo_surface_destroy(mark);
    cairo_surface_destroy(faceSurface);
    cairo_surface_destroy(target);
    state.SetItemsProcessed(state.iterations() * knobColumns * knobRows);
}
BENCHMARK(BM_KnobTick256CairoCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
