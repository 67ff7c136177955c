// The tree view over a tree of 100,000 entries (100 folders of 1,000 named
// objects) in a window of the headless backend: expanding every entry, one
// repaint of the visible rows at the top, and one after scrolling to the
// middle; each benchmark prints milliseconds per repaint (or expansion).

#include "collect/FSharedHolder.h"
#include "collect/GModel.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeInformer.h"
#include "graphed/GTreeView.h"
#include "graphed/GTreeViewer.h"
#include "gui/application/UController.h"
#include "gui/drawing/UScheme.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "platform/win/HeadlessBackend.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowClass.h"
#include "platform/win/WindowSystem.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr const char* windowClassName = "TarvexTreeBenchWindow";
constexpr int folders = 100;
constexpr int perFolder = 1000;
constexpr int width = 800;
constexpr int height = 600;

class BenchWindow : public UWindow {
public:
    explicit BenchWindow(const URect& frame) : UWindow(frame, WindowResizable, "Tree Bench") {
        attachNativeWindow(win::WindowSystem::get()->createWindow(
            0, windowClassName, "Tree Bench", win::WS_OVERLAPPED | win::WS_CAPTION | win::WS_THICKFRAME, frame.left,
            frame.top, frame.getWidth(), frame.getHeight(), {}));
        UController::get()->addDocumentWindow(this);
    }
};

// A window holding a tree view over the big tree.
class TreeBench {
public:
    TreeBench() {
        system = std::make_unique<win::WindowSystem>(std::make_unique<win::HeadlessBackend>());
        win::WindowClass windowClass;
        windowClass.name = windowClassName;
        windowClass.procedure = &UWindow::commonWindowProc;
        system->registerClass(windowClass);
        scheme = new UScheme;
        scheme->loadSystemColors();
        UScheme::setCurrent(scheme);
        controller = new UController(1, "Tarvex");
        tree.reset(new GTree("Root", nullptr, GTree::retainObjectsFlag));
        informer.reset(new GTreeInformer(tree.get(), 0));
        for (int folder = 0; folder < folders; ++folder) {
            GTreeEntry* entry = tree->addFolder(tree->getRoot(), ("Folder " + std::to_string(folder)).c_str());
            for (int item = 0; item < perFolder; ++item) {
                FSharedHolder<GModel> model(new GModel(("Take " + std::to_string(item)).c_str()));
                tree->addEntry(entry, model.get(), nullptr);
            }
        }
        window = new BenchWindow(URect(0, 0, width, height));
        window->show();
        view = new GTreeView(URect(0, 0, width, height), informer.get(), GTreeViewer::rootHiddenOption | 0x010, 19);
        window->addSubview(view);
        settle();
    }
    ~TreeBench() {
        UDesktop::get()->closeAllWindows();
        settle();
        delete controller;
        scheme->release();
        UScheme::setCurrent(nullptr);
        system.reset();
    }
    TreeBench(const TreeBench&) = delete;
    TreeBench& operator=(const TreeBench&) = delete;

    void settle() { controller->processPendingMessages(); }
    GTreeViewer* viewer() const { return view->getTreeViewer(); }

    std::unique_ptr<win::WindowSystem> system;
    UScheme* scheme { nullptr };
    UController* controller { nullptr };
    FSharedHolder<GTree> tree;
    FSharedHolder<GTreeInformer> informer;
    BenchWindow* window { nullptr };
    GTreeView* view { nullptr };
};

void BM_ExpandAll(benchmark::State& state) {
    TreeBench bench;
    for (auto _ : state) {
        bench.viewer()->expandAll(true);
        state.PauseTiming();
        bench.viewer()->expandAll(false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ExpandAll)->Unit(benchmark::kMillisecond);

void repaintAt(benchmark::State& state, double fraction) {
    TreeBench bench;
    bench.viewer()->expandAll(true);
    bench.settle();
    bench.view->setVerticalPosition(static_cast<int>(fraction * bench.viewer()->getHeight()));
    bench.settle();
    for (auto _ : state) {
        bench.viewer()->invalidate();
        bench.settle();
    }
}

void BM_RepaintTop(benchmark::State& state) {
    repaintAt(state, 0.0);
}
BENCHMARK(BM_RepaintTop)->Unit(benchmark::kMillisecond);

void BM_RepaintAfterScrollingToTheMiddle(benchmark::State& state) {
    repaintAt(state, 0.5);
}
BENCHMARK(BM_RepaintAfterScrollingToTheMiddle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
