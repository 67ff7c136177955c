// 256 vertical bitmap meters in a window of the headless window system,
// each following a value that changes on every idle tick, as the mixer's
// meters follow the engine: the time of one tick is setting the 256 values,
// each meter drawing its lit, unlit and peak parts at once.

#include "collect/FSharedHolder.h"
#include "gui/application/UController.h"
#include "gui/controls/UBitmapScale.h"
#include "gui/drawing/UScheme.h"
#include "gui/resources/UBitmap.h"
#include "gui/values/UIntValue.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "platform/win/HeadlessBackend.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowClass.h"
#include "platform/win/WindowSystem.h"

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

class MeterWindow : public UWindow {
public:
    explicit MeterWindow(const URect& frame) : UWindow(frame, WindowResizable, "Meters") {
        attachNativeWindow(win::WindowSystem::get()->createWindow(0, meterWindowClass, "Meters",
                                                                  win::WS_OVERLAPPED | win::WS_CAPTION, frame.left,
                                                                  frame.top, frame.getWidth(), frame.getHeight(), {}));
        UController::get()->addDocumentWindow(this);
    }
};

class MeterBench {
public:
    MeterBench() {
        system = std::make_unique<win::WindowSystem>(std::make_unique<win::HeadlessBackend>());
        win::WindowClass windowClass;
        windowClass.name = meterWindowClass;
        windowClass.procedure = &UWindow::commonWindowProc;
        system->registerClass(windowClass);
        scheme = new UScheme;
        scheme->loadSystemColors();
        UScheme::setCurrent(scheme);
        controller = new UController(1, "Tarvex");
        window = new MeterWindow(URect(0, 0, meterColumns * meterWidth, meterRows * meterHeight));
        window->show();
        lit.reset(new UBitmap(UPoint(meterWidth, meterHeight)));
        unlit.reset(new UBitmap(UPoint(meterWidth, meterHeight)));
        lit->createCompatible();
        unlit->createCompatible();
        for (int i = 0; i < meterColumns * meterRows; ++i) addMeter(i);
        controller->processPendingMessages();
    }

    ~MeterBench() {
        UDesktop::get()->closeAllWindows();
        controller->processPendingMessages();
        values.clear();
        peaks.clear();
        delete controller;
        scheme->release();
        UScheme::setCurrent(nullptr);
        system.reset();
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
        window->addSubview(new UBitmapScale(URect(x, y, x + meterWidth, y + meterHeight), value, peak,
                                            UBitmapScale::vertical, lit.get(), unlit.get(), UPoint()));
    }

    std::unique_ptr<win::WindowSystem> system;
    UScheme* scheme { nullptr };
    UController* controller { nullptr };
    MeterWindow* window { nullptr };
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
