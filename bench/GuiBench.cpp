// A grid view of 1,000, 100,000 and 1,000,000 rows in a window of the
// headless window system, each cell drawing its text: a full repaint of
// what shows, scrolling by a page (a new screenful drawn), scrolling by one
// row (pixels moved, one strip drawn) and hit testing a click. The cost per
// operation stays the same whatever the row count: drawing and hit testing
// walk the rows that show, not the rows that exist.
//
// Then what a user sees: a 1920x1080 window of eight columns (424 text
// cells) on a real X server (an Xvfb of the bench's own), repainted whole and
// scrolled by one row, each time until the pixels were copied to the screen.

#include "collect/FDependencies.h"
#include "gui/application/UController.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixClient.h"
#include "gui/grid/UMatrixDef.h"
#include "gui/grid/UMatrixView.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "platform/win/HeadlessBackend.h"
#include "platform/win/SdlBackend.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowClass.h"
#include "platform/win/WindowSystem.h"

#include "testsupport/XvfbServer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr const char* windowClassName = "TarvexBenchWindow";
constexpr int windowWidth = 800;
constexpr int windowHeight = 600;
constexpr int rowHeight = 20;
constexpr int screenWidth = 1920;
constexpr int screenHeight = 1080;
constexpr int screenColumns = 8;
constexpr int screenRows = 100000;

// The backends a bench runs on: the headless one, or SDL on the bench's X server.
enum class Screen { headless, x11 };

// The X server the screen benchmarks draw on, started with the first of them.
bool startXServer(std::string& error) {
    static testsupport::XvfbServer server;
    static bool started = server.start(screenWidth, screenHeight, error);
    return started;
}

std::unique_ptr<win::Backend> makeBackend(Screen screen, std::string& error) {
    if (screen == Screen::headless) return std::make_unique<win::HeadlessBackend>();
    if (!startXServer(error)) return nullptr;
    return win::SdlBackend::create(error);
}

// A document window on a native window of the bench's own class.
class BenchWindow : public UWindow {
public:
    explicit BenchWindow(const URect& frame) : UWindow(frame, WindowResizable, "Bench") {
        win::WindowSystem* system = win::WindowSystem::get();
        attachNativeWindow(system->createWindow(0, windowClassName, "Bench",
                                                win::WS_OVERLAPPED | win::WS_CAPTION | win::WS_THICKFRAME, frame.left,
                                                frame.top, frame.getWidth(), frame.getHeight(), {}));
        UController::get()->addDocumentWindow(this);
    }
};

// Cells show their row and column, as a list of a real program would.
class TextCells : public UMatrixDef {
public:
    bool drawCell(UDrawPort* port, const URect& cell, int columnId, int row) override {
        char text[48];
        std::snprintf(text, sizeof text, "Row %d, column %d", row, columnId);
        port->drawTextInRect(text, cell, 1, 3);
        return true;
    }
    void skipRows(int) override { }
};

// A window system, a controller and a window holding one grid.
class GridBench {
public:
    explicit GridBench(int rows, Screen screen = Screen::headless) {
        std::unique_ptr<win::Backend> backend = makeBackend(screen, error);
        if (!backend) return;
        const int width = screen == Screen::headless ? windowWidth : screenWidth;
        const int height = screen == Screen::headless ? windowHeight : screenHeight;
        system = std::make_unique<win::WindowSystem>(std::move(backend));
        win::WindowClass windowClass;
        windowClass.name = windowClassName;
        windowClass.procedure = &UWindow::commonWindowProc;
        system->registerClass(windowClass);
        scheme = new UScheme;
        scheme->loadSystemColors();
        UScheme::setCurrent(scheme);
        controller = new UController(1, "Tarvex");
        window = new BenchWindow(URect(0, 0, width, height));
        window->show();
        auto* columns = new UColumnList(0x1F);
        if (screen == Screen::headless) {
            columns->addColumn(300, "Name", -1, 0);
            columns->addColumn(200, "Size", -1, 0);
            columns->addColumn(280, "Kind", -1, 0);
        } else {
            for (int column = 0; column < screenColumns; ++column)
                columns->addColumn(width / screenColumns, ("Column " + std::to_string(column + 1)).c_str(), -1, 0);
        }
        grid = new UMatrixView(URect(0, 0, width, height),
                               UScrollView::verticalBarFlag | UScrollView::headerFlag | UMatrixView::rowListMode |
                                   UMatrixView::verticalLines,
                               new TextCells, columns);
        columns->release();
        grid->setRowHeight(rowHeight);
        grid->setRowCount(rows);
        window->addSubview(grid);
        grid->setVerticalPosition(rows / 2 * rowHeight);
        settle();
    }

    ~GridBench() {
        if (!system) return;
        UDesktop::get()->closeAllWindows();
        settle();
        delete controller;
        scheme->release();
        UScheme::setCurrent(nullptr);
        system.reset();
    }

    GridBench(const GridBench&) = delete;
    GridBench& operator=(const GridBench&) = delete;

    // Delivers the changes and paints what they left to paint.
    void settle() { controller->processPendingMessages(); }

    // Why the bench could not start; empty when it runs.
    std::string error;
    std::unique_ptr<win::WindowSystem> system;
    UScheme* scheme { nullptr };
    UController* controller { nullptr };
    BenchWindow* window { nullptr };
    UMatrixView* grid { nullptr };
};

void rowArguments(benchmark::internal::Benchmark* bench) {
    bench->Arg(1000)->Arg(100000)->Arg(1000000);
    bench->Unit(benchmark::kMicrosecond);
}

void BM_GridRepaint(benchmark::State& state) {
    GridBench bench(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        bench.grid->invalidate();
        bench.settle();
    }
}
BENCHMARK(BM_GridRepaint)->Apply(rowArguments);

void BM_GridScrollPage(benchmark::State& state) {
    GridBench bench(static_cast<int>(state.range(0)));
    int direction = 1;
    for (auto _ : state) {
        bench.grid->scrollByPage(direction * UScrollView::verticalForward);
        bench.settle();
        direction = -direction;
    }
}
BENCHMARK(BM_GridScrollPage)->Apply(rowArguments);

void BM_GridScrollRow(benchmark::State& state) {
    GridBench bench(static_cast<int>(state.range(0)));
    const int middle = bench.grid->getVerticalPosition();
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 64;
        bench.grid->setVerticalPosition(middle + step * rowHeight);
        bench.settle();
    }
}
BENCHMARK(BM_GridScrollRow)->Apply(rowArguments);

void BM_GridHitTest(benchmark::State& state) {
    GridBench bench(static_cast<int>(state.range(0)));
    UMatrixClient* cells = bench.grid->getCellArea();
    const int top = bench.grid->getVerticalPosition();
    int columnId = 0;
    int row = 0;
    URect cell;
    int y = 0;
    for (auto _ : state) {
        y = (y + 37) % 500;
        benchmark::DoNotOptimize(cells->hitTest(UPoint(450, top + y), columnId, row, cell));
    }
}
BENCHMARK(BM_GridHitTest)->Apply(rowArguments);

void BM_ScreenGridRepaint(benchmark::State& state) {
    GridBench bench(screenRows, Screen::x11);
    if (!bench.system) {
        state.SkipWithError(bench.error.c_str());
        return;
    }
    for (auto _ : state) {
        bench.grid->invalidate();
        bench.settle();
    }
}
BENCHMARK(BM_ScreenGridRepaint)->Unit(benchmark::kMicrosecond);

void BM_ScreenGridScrollRow(benchmark::State& state) {
    GridBench bench(screenRows, Screen::x11);
    if (!bench.system) {
        state.SkipWithError(bench.error.c_str());
        return;
    }
    const int middle = bench.grid->getVerticalPosition();
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 64;
        bench.grid->setVerticalPosition(middle + step * rowHeight);
        bench.settle();
    }
}
BENCHMARK(BM_ScreenGridScrollRow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
