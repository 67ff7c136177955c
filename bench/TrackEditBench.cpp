// "Duplicate" of 20 000 selected part events on 20 lanes of a track view
// list (and of 40 000), then its undo and its redo: the paste of the copies behind the
// selection, their removal and their insertion again, each as the project's
// one undo step does it. Prints milliseconds per duplicate, undo and redo.

#include "bench/HeadlessDesk.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "engine/MEditContext.h"
#include "engine/MEventEditHandler.h"
#include "engine/MListNode.h"
#include "engine/MPartEvent.h"
#include "engine/MPartNode.h"
#include "engine/MRoot.h"
#include "engine/MTrackEvent.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GSelection.h"
#include "program/PComponentRegistry.h"
#include "timeedit/PSnapper.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTrackList.h"
#include "timeedit/PTrackView.h"
#include "timeedit/PTrackViewList.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"
#include "transport/TransportDevice.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>

namespace {

constexpr int laneCount { 20 };
constexpr double eventSpacing { 0.1 };
constexpr double eventLength { 0.05 };

// Plain part lanes take any event, as the program's track kinds take their own.
class TakingHandler : public MEventEditHandler {
public:
    bool canAccept(MContext*, MEvent*, CmObject* object) override { return object && object->isKindOf("MEvent"); }
};

CmObject* makeLane(CmObject* model, CmObject* argument) {
    return new PTrackView(static_cast<MTrackEvent*>(model), dynamic_cast<MEditContext*>(argument));
}

class DuplicateBench {
public:
    explicit DuplicateBench(int eventsPerLane) : eventsPerLane(eventsPerLane) {
        device = new TransportDevice;
        device->setTarget(nullptr);
        registry.registerView("MTrackEvent", PTrackViewList::laneViewKind, "Lane", &makeLane);
        root.reset(new MRoot("Bench"));
        root->setLength(eventsPerLane * eventSpacing * 4.0);
        for (int lane = 0; lane < laneCount; ++lane) addTrack();
        auto* trackList = static_cast<PTrackList*>(root->getTrackListState());
        editor = new PTimeEditor(URect(10, 10, 1110, 510), 0);
        editor->createTimeScale(URect(0, 40, 1004, 440));
        list = new PTrackViewList(trackList, editor);
        editor->installTimeView(list, URect(0, 0, 1004, 400), 0);
        list->setVerticalScale(trackList->getRowScale());
        FSharedHolder<MEditContext> context(new MEditContext(root.get()));
        list->setContext(context.get());
        snapper.reset(new PSnapper(list, false));
        list->setSnapper(snapper.get());
        trackList->setOwnerWindow(editor);
        editor->attachTimeContext();
        editor->show();
        root->getNode()->setChangeFlag(PTrackList::tracksChangedFlag, true);
        trackList->update(root.get(), 1);
        desk.getController()->processPendingMessages();
        for (int lane = 0; lane < list->countLanes(); ++lane)
            list->laneAt(lane)->getContext()->setEditHandler(std::make_unique<TakingHandler>());
    }
    ~DuplicateBench() {
        desk.closeWindows();
        snapper.reset();
        root.reset();
        device->release();
    }
    DuplicateBench(const DuplicateBench&) = delete;
    DuplicateBench& operator=(const DuplicateBench&) = delete;

    int countLanes() const { return list->countLanes(); }
    int countSelected() const { return list->getSelection()->getCount(); }
    void selectAll() { list->selectAll(true, false); }
    int duplicate() {
        FSharedHolder<GAction> action(new GAction("Edit", "Duplicate"));
        FMessage message(GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        return list->handleMessage(&message);
    }
    void undo() { root->getHistory()->undo(); }
    void redo() { root->getHistory()->redo(); }
    int countEvents() const {
        int count = 0;
        for (int lane = 0; lane < list->countLanes(); ++lane)
            count += static_cast<int>(list->laneAt(lane)->laneEvents().size());
        return count;
    }

private:
    void addTrack() {
        FSharedHolder<MPartNode> node(new MPartNode("Lane"));
        auto* track = new MTrackEvent(node.get(), nullptr);
        static_cast<MListNode*>(root->getNode())->insertEvent(track);
        for (int index = 0; index < eventsPerLane; ++index) {
            auto* event = new MPartEvent;
            event->setStart(index * eventSpacing);
            event->setLength(eventLength);
            node->insertEvent(event);
        }
    }

    HeadlessDesk desk { "TarvexBenchWindow", "Bench", URect(0, 0, 200, 100) };
    TGTransport transport;
    TransportDevice* device { nullptr };
    PComponentRegistry registry;
    FSharedHolder<MRoot> root;
    PTimeEditor* editor { nullptr };
    PTrackViewList* list { nullptr };
    FSharedHolder<PSnapper> snapper;
    int eventsPerLane { 0 };
};

double millisecondsOf(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Each round duplicates, undoes, redoes and undoes again, so that the next
// round starts from the same events: 1000 per lane (20 000 in all), and twice
// that to show how the cost grows.
void BM_DuplicateUndoRedo(benchmark::State& state) {
    const int eventsPerLane = static_cast<int>(state.range(0));
    DuplicateBench bench(eventsPerLane);
    double duplicating = 0.0;
    double undoing = 0.0;
    double redoing = 0.0;
    for (auto _ : state) {
        bench.selectAll();
        if (bench.countSelected() != laneCount * eventsPerLane) state.SkipWithError("not all events selected");
        duplicating += millisecondsOf([&] { bench.duplicate(); });
        if (bench.countEvents() != 2 * laneCount * eventsPerLane) state.SkipWithError("no copies made");
        undoing += millisecondsOf([&] { bench.undo(); });
        redoing += millisecondsOf([&] { bench.redo(); });
        bench.undo();
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["duplicate_ms"] = duplicating / rounds;
    state.counters["undo_ms"] = undoing / rounds;
    state.counters["redo_ms"] = redoing / rounds;
}
BENCHMARK(BM_DuplicateUndoRedo)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(1000)->Arg(2000);

}  // namespace

BENCHMARK_MAIN();
