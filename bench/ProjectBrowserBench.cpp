// The project browser on one MIDI part of 10 000 events (notes, controllers and
// program changes in turn): collecting the part's children into the tree,
// sorting them by start (the default sort of "View Midi Part"), and drawing
// one screen of rows (40 rows of the seven columns) into an offscreen bitmap.
// The browser's own window does the last once more on the headless backend:
// the folder pane shows the part in "View Midi Part" and repaints its visible
// rows through the viewer (titles, icons and every column's cell).
// The floor beside them: std::stable_sort of the same starts.

#include "collect/FSharedHolder.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "graphed/GFolderViewer.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeViewer.h"
#include "gui/application/UController.h"
#include "gui/drawing/UBitmapDevice.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/geometry/UPoint.h"
#include "gui/geometry/URect.h"
#include "gui/grid/UColumnList.h"
#include "gui/resources/UBitmap.h"
#include "gui/windows/UDesktop.h"
#include "midi/MMidiController.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiProgramChange.h"
#include "midi/MMidiTrack.h"
#include "midi/MMidiTrackEvent.h"
#include "platform/registry/RegistryMemoryBackend.h"
#include "platform/registry/RegistryStore.h"
#include "platform/win/HeadlessBackend.h"
#include "platform/win/WindowSystem.h"
#include "project/browser/PArrBrowseLink.h"
#include "project/browser/PArrExplorer.h"
#include "project/browser/PArrInformer.h"
#include "storage/FDefaultPool.h"
#include "transport/TTimeDomain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int eventCount { 10000 };
constexpr int screenRows { 40 };
constexpr int rowHeight { 16 };
constexpr int columnCount { 7 };
constexpr int columnWidth { 90 };
constexpr int startColumn { 1 };

// A project whose one part holds the events in shuffled start order.
struct BrowsedPart {
    BrowsedPart() {
        root.reset(new MRoot("Bench"));
        auto* track = new MMidiTrackEvent("Keys", new MMidiTrack());
        static_cast<MListNode*>(root->getNode())->insertEvent(track);
        part = new MMidiPartEvent("Part", TTimeDomain());
        part->setLength(eventCount);
        static_cast<MListNode*>(track->getNode())->insertEvent(part);
        std::vector<int> order(eventCount);
        for (int index = 0; index < eventCount; ++index) order[static_cast<std::size_t>(index)] = index;
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
        auto* list = static_cast<MListNode*>(part->getNode());
        for (int at : order) {
            MMidiEvent* event = nullptr;
            if (at % 3 == 0)
                event = new MMidiNote();
            else if (at % 3 == 1)
                event = new MMidiController();
            else
                event = new MMidiProgramChange();
            event->setStart(at * 0.25);
            event->setLength(at % 3 == 0 ? 0.2 : 0.0);
            event->setData1(static_cast<std::uint8_t>(at % 128));
            list->insertEvent(event);
        }
        openTree();
    }
    void openTree() {
        informer.reset();
        tree.reset(
            new GTree(nullptr, new PArrBrowseLink(nullptr, root.get()), GTree::releaseObjectsFlag | GTree::sortedFlag));
        informer.reset(new PArrInformer(tree.get(), root.get()));
        tree->fillChildren(tree->getRoot());
        trackEntry = tree->getRoot()->getFirstChild();
        tree->fillChildren(trackEntry);
        partEntry = trackEntry->getFirstChild();
        partEntry->setSortState(startColumn + 1);
    }

    FSharedHolder<MRoot> root;
    MMidiPartEvent* part { nullptr };
    FSharedHolder<GTree> tree;
    FSharedHolder<PArrInformer> informer;
    GTreeEntry* trackEntry { nullptr };
    GTreeEntry* partEntry { nullptr };
};

BrowsedPart& browsed() {
    static BrowsedPart part;
    return part;
}

void BM_BrowserCollectPart(benchmark::State& state) {
    BrowsedPart& part = browsed();
    for (auto _ : state) {
        part.partEntry->releaseChildren();
        part.partEntry->setFlag(GTreeEntry::filledFlag, false);
        part.partEntry->setFlag(GTreeEntry::sortedFlag, false);
        part.tree->fillChildren(part.partEntry);
        benchmark::DoNotOptimize(part.partEntry->getFirstChild());
    }
    state.counters["entries"] = part.partEntry->countChildren(false);
}
BENCHMARK(BM_BrowserCollectPart)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BrowserSortPartByStart(benchmark::State& state) {
    BrowsedPart& part = browsed();
    for (auto _ : state) {
        state.PauseTiming();
        part.partEntry->releaseChildren();
        part.partEntry->setFlag(GTreeEntry::filledFlag, false);
        part.partEntry->setFlag(GTreeEntry::sortedFlag, false);
        part.tree->fillChildren(part.partEntry);
        state.ResumeTiming();
        part.partEntry->sortChildren(part.tree.get());
        benchmark::DoNotOptimize(part.partEntry->getFirstChild());
    }
}
BENCHMARK(BM_BrowserSortPartByStart)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BrowserDrawOneScreen(benchmark::State& state) {
    BrowsedPart& part = browsed();
    part.partEntry->sortChildren(part.tree.get());
    FSharedHolder<UBitmap> bitmap(new UBitmap(UPoint(columnCount * columnWidth, screenRows * rowHeight)));
    FSharedHolder<UBitmapDevice> device(new UBitmapDevice(bitmap.get()));
    UDrawPort port(device.get(), UPoint(0, 0), URect(0, 0, columnCount * columnWidth, screenRows * rowHeight));
    for (auto _ : state) {
        GTreeEntry* row = part.partEntry->getFirstChild();
        for (int y = 0; row && y < screenRows; ++y, row = row->getNextSibling())
            for (int column = 0; column < columnCount; ++column)
                part.informer->drawCell(
                    row, port,
                    URect(column * columnWidth, y * rowHeight, (column + 1) * columnWidth, (y + 1) * rowHeight),
                    column);
    }
}
BENCHMARK(BM_BrowserDrawOneScreen)->Unit(benchmark::kMillisecond);

// The browser window over the part, its folder pane showing the part's events.
class BrowserWindowBench {
public:
    BrowserWindowBench() {
        savedRegistry =
            RegistryStore::install(std::make_unique<RegistryStore>(std::make_unique<RegistryMemoryBackend>()));
        system = std::make_unique<win::WindowSystem>(std::make_unique<win::HeadlessBackend>());
        scheme = new UScheme;
        scheme->loadSystemColors();
        UScheme::setCurrent(scheme);
        FDefaultPool::getGlobal()->clear();
        controller = new UController(1, "Tarvex");
        PArrInformer::registerDefaults();
        explorer = new PArrExplorer(browsed().root.get(), nullptr);
        explorer->show();
        settle();
        GTree* tree = explorer->getInformer()->getTree();
        tree->fillAll();
        partEntry = tree->findEntry(browsed().part);
        explorer->getTreeViewer()->showFolder(partEntry);
        settle();
    }
    ~BrowserWindowBench() {
        UDesktop::get()->closeAllWindows();
        settle();
        delete controller;
        FDefaultPool::getGlobal()->clear();
        scheme->release();
        UScheme::setCurrent(nullptr);
        system.reset();
        RegistryStore::install(std::move(savedRegistry));
    }
    BrowserWindowBench(const BrowserWindowBench&) = delete;
    BrowserWindowBench& operator=(const BrowserWindowBench&) = delete;

    void settle() { controller->processPendingMessages(); }

    std::unique_ptr<RegistryStore> savedRegistry;
    std::unique_ptr<win::WindowSystem> system;
    UScheme* scheme { nullptr };
    UController* controller { nullptr };
    PArrExplorer* explorer { nullptr };
    GTreeEntry* partEntry { nullptr };
};

void BM_BrowserFolderPaneRepaint(benchmark::State& state) {
    BrowserWindowBench bench;
    GFolderViewer* pane = bench.explorer->getFolderViewer();
    for (auto _ : state) {
        pane->invalidate();
        bench.settle();
    }
    state.counters["rows"] = pane->getRowCount();
    state.counters["columns"] = pane->getColumns() ? pane->getColumns()->getVisibleColumnCount() : 0;
    state.counters["visible"] = bench.explorer->getHeight() / GFolderViewer::rowHeight;
}
BENCHMARK(BM_BrowserFolderPaneRepaint)->Unit(benchmark::kMillisecond);

// The floor: sorting the same starts as plain numbers.
void BM_StableSortStarts(benchmark::State& state) {
    std::vector<double> starts(eventCount);
    for (int index = 0; index < eventCount; ++index) starts[static_cast<std::size_t>(index)] = index * 0.25;
    std::shuffle(starts.begin(), starts.end(), std::mt19937(7));
    for (auto _ : state) {
        std::vector<double> copy = starts;
        std::stable_sort(copy.begin(), copy.end());
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_StableSortStarts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
