// The player's walk over a large project: 100 tracks of 50,000 events each
// (one every 0.1 s), and one 0.25 s advance near the start and near the end
// of the song. A walk that began at each list's first event would pass over
// every earlier event of every track near the end; the two should cost alike.

#include "collect/FSharedHolder.h"
#include "devices/PDeviceLink.h"
#include "devices/PEvent.h"
#include "engine/MContext.h"
#include "engine/MListNode.h"
#include "engine/MPlayer.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "engine/MTrack.h"
#include "engine/MTrackEvent.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int trackCount = 100;
constexpr int eventsPerTrack = 50000;
constexpr double eventSpacing = 0.1;
constexpr double window = 0.25;

class BenchNote : public MEvent {
public:
    explicit BenchNote(double start) : start(start) { }
    BenchNote(const BenchNote& other) = default;
    CmObject* clone() const override { return new BenchNote(*this); }
    void setStart(double value) override { start = value; }
    double getStart() const override { return start; }
    void setLength(double) override { }
    double getLength() const override { return eventSpacing / 2; }
    MListNode* getParent() const override { return parent; }
    void setParent(MListNode* list) override { parent = list; }

private:
    double start { 0.0 };
    MListNode* parent { nullptr };
};

class CountingPlayer : public MPlayer {
public:
    bool acceptsTrack(const MEvent* event) const override { return event->isTrack(); }
    PEvent* createPlayItem(const MContext* context, MEvent* event) override {
        auto* item = new PEvent;
        item->setStart(context->getStart(event));
        return item;
    }
    void queueItem(MPlayState&, const MContext*, PEvent*) override { ++items; }
    long items { 0 };
};

// The project, built once for both benchmarks.
struct BigProject {
    BigProject() {
        for (int index = 0; index < trackCount; ++index) {
            FSharedHolder<MListNode> node(new MListNode("Track"));
            FSharedHolder<MTrack> track(new MTrack(root.get(), PDeviceLink()));
            auto* trackEvent = new MTrackEvent(node.get(), track.get());
            trackEvent->setLength(eventsPerTrack * eventSpacing);
            static_cast<MListNode*>(root->getNode())->insertEvent(trackEvent);
            for (int at = 0; at < eventsPerTrack; ++at) node->insertEvent(new BenchNote(at * eventSpacing));
        }
        project.setPlayFocus(nullptr, context.get(), root.get());
    }
    ~BigProject() { project.setPlayFocus(nullptr, nullptr, nullptr); }

    MProject project;
    FSharedHolder<MRoot> root { new MRoot("Bench") };
    FSharedHolder<MContext> context { new MContext(root.get()) };
};

BigProject& bigProject() {
    static BigProject project;
    return project;
}

void advanceOneWindow(benchmark::State& state) {
    bigProject();
    const double from = static_cast<double>(state.range(0)) * eventSpacing;
    CountingPlayer player;
    for (auto _ : state) {
        MPlayState playState;
        player.advance(from, from + window, playState, MPlayer::windowMode);
    }
    state.counters["items"] = static_cast<double>(player.items) / static_cast<double>(state.iterations());
}

}  // namespace

// Near the start (1 s) and near the end (4990 s) of the 5000 s song.
BENCHMARK(advanceOneWindow)->Arg(10)->Arg(49900)->Unit(benchmark::kMillisecond);
