// 256 vertical bitmap meters in a window of the headless window system,
// each following a value that changes on every idle tick, as the mixer's
// meters follow the engine: the time of one tick is setting the 256 values,
// each meter drawing its lit, unlit and peak parts at once.

#include "bench/HeadlessDesk.h"
#include "collect/FSharedHolder.h"
#include "gui/controls/UBitmapScale.h"
#include "gui/resources/UBitmap.h"
#include "gui/values/UIntValue.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr const char* meterWindowClass = "TarvexMeterBenchWindow";
constexpr int meterColumns = 32;
constexpr int meterRows = 8;
constexpr int meterWidth = 24;
constexpr int meterHeight = 70;
constexpr int meterRange = 127;

class MeterBench {
public:
    MeterBench() : desk(meterWindowClass, "Meters", URect(0, 0, meterColumns * meterWidth, meterRows * meterHeight)) {
        lit.reset(new UBitmap(UPoint(meterWidth, meterHeight)));
        unlit.reset(new UBitmap(UPoint(meterWidth, meterHeight)));
        lit->createCompatible();
        unlit->createCompatible();
        for (int i = 0; i < meterColumns * meterRows; ++i) addMeter(i);
        desk.getController()->processPendingMessages();
    }

    ~MeterBench() {
        desk.closeWindows();
        values.clear();
        peaks.clear();
    }

    MeterBench(const MeterBench&) = delete;
    MeterBench& operator=(const MeterBench&) = delete;

    void tick(int step) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            const int level = static_cast<int>((i * 7 + static_cast<std::size_t>(step)) % meterRange);
            values[i]->setValue(level);
            peaks[i]->setValue(level + 1);
        }
    }

private:
    void addMeter(int index) {
        auto* value = new UIntValue(0, meterRange);
        auto* peak = new UIntValue(0, meterRange);
        value->setImmediateNotify(true);
        peak->setImmediateNotify(true);
        values.emplace_back(value);
        peaks.emplace_back(peak);
        const int x = (index % meterColumns) * meterWidth;
        const int y = (index / meterColumns) * meterHeight;
        desk.getWindow()->addSubview(new UBitmapScale(URect(x, y, x + meterWidth, y + meterHeight), value, peak,
                                                      UBitmapScale::vertical, lit.get(), unlit.get(), UPoint()));
    }

    HeadlessDesk desk;
    FSharedHolder<UBitmap> lit;
    FSharedHolder<UBitmap> unlit;
    std::vector<FSharedHolder<UIntValue>> values;
    std::vector<FSharedHolder<UIntValue>> peaks;
};

void BM_MeterTick256(benchmark::State& state) {
    MeterBench bench;
    int step = 0;
    for (auto _ : state) bench.tick(++step);
    state.SetItemsProcessed(state.iterations() * meterColumns * meterRows);
}
BENCHMARK(BM_MeterTick256)->Unit(benchmark::kMicrosecond);

}  // namespace
