// The "Crossfade" analysis of 1000 selected audio events on one lane, as the
// audio lane runs it before making crossfades: events that overlap their
// neighbour by 10 ms, and events 20 ms apart that can be extended into each
// other. Prints milliseconds per analysis of the whole selection.

#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/PAudioClip.h"
#include "audio/editors/PAudioTrackView.h"
#include "audio/editors/PCrossfadeAnalysis.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "devices/PDeviceLink.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "graphed/GSelectionList.h"
#include "platform/win/HeadlessBackend.h"
#include "platform/win/WindowSystem.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int eventCount { 1000 };
constexpr double sampleRate { 44100.0 };
constexpr double eventSeconds { 0.5 };

// A lane outside a track list, selecting on its own.
class SelectingLane : public PAudioTrackView {
public:
    using PAudioTrackView::PAudioTrackView;
    GSelection* getSelection() override { return &selection; }
    GSelectionList selection;
};

class AnalysisBench {
public:
    // Events start every step seconds: a step below the event length overlaps.
    explicit AnalysisBench(double step) {
        system = std::make_unique<win::WindowSystem>(std::make_unique<win::HeadlessBackend>());
        FInitializer::runInitializers();
        const std::string path = folder.file("take.wav");
        testsupport::runCommand("sox -D -n -r 44100 -b 16 -c 1 '" + path + "' synth 2 sine 220 2>/dev/null");
        root.reset(new MRoot("Bench"));
        root->setSampleRate(static_cast<float>(sampleRate));
        FSharedHolder<FNPath> file(new FNPath(path.c_str(), FNPath::fileKind));
        clip.reset(new PAudioClip(file.get()));
        clip->setRoot(root.get());
        auto* track = new MAudioTrackFolder(root.get(), PDeviceLink(), "Bench");
        static_cast<MListNode*>(root->getNode())->insertEvent(track);
        FSharedHolder<MEditContext> given(new MEditContext(root.get()));
        FSharedHolder<MEditContext> context(new MEditContext(given.get(), track->getAudioTrackEvent()));
        lane = new SelectingLane(track->getAudioTrackEvent(), context.get());
        MDataNode* node = track->getAudioTrackEvent()->getNode();
        for (int index = 0; index < eventCount; ++index) {
            auto* event = new MAudioEvent(clip.get());
            event->setStart(index * step);
            // Half a second into the clip, so that each event can grow to the left.
            event->setOffset(eventSeconds * sampleRate);
            event->setLength(eventSeconds * sampleRate);
            node->insertEvent(event);
            lane->selection.add(event);
        }
    }
    ~AnalysisBench() {
        lane->selection.removeAll();
        lane->release();
        root.reset();
        clip.reset();
        system.reset();
    }
    AnalysisBench(const AnalysisBench&) = delete;
    AnalysisBench& operator=(const AnalysisBench&) = delete;

    testsupport::TemporaryFolder folder;
    std::unique_ptr<win::WindowSystem> system;
    FSharedHolder<MRoot> root;
    FSharedHolder<PAudioClip> clip;
    SelectingLane* lane { nullptr };
};

void analyze(benchmark::State& state, double step) {
    AnalysisBench bench(step);
    std::size_t pairs = 0;
    for (auto _ : state) {
        PCrossfadeAnalysis analysis;
        analysis.analyzeTrack(bench.lane, false);
        pairs = analysis.getOverlapping().size() + analysis.getAdjacent().size();
        benchmark::DoNotOptimize(pairs);
    }
    state.counters["events"] = eventCount;
    state.counters["pairs"] = static_cast<double>(pairs);
}

void BM_CrossfadeAnalysisOf1000OverlappingEvents(benchmark::State& state) {
    analyze(state, eventSeconds - 0.01);
}
BENCHMARK(BM_CrossfadeAnalysisOf1000OverlappingEvents)->Unit(benchmark::kMillisecond);

void BM_CrossfadeAnalysisOf1000EventsApart(benchmark::State& state) {
    analyze(state, eventSeconds + 0.02);
}
BENCHMARK(BM_CrossfadeAnalysisOf1000EventsApart)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
